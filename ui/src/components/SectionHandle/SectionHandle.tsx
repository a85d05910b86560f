import { memo } from 'preact/compat';
import './SectionHandle.css';

export interface SectionHandleProps {
  index: 0 | 1;
  onResizeStart(index: 0 | 1, event: MouseEvent): void;
}

function SectionHandleView({ index, onResizeStart }: SectionHandleProps) {
  return (
    <div
      class="section-handle drag-handle"
      role="separator"
      aria-orientation="horizontal"
      aria-label={index === 0 ? 'Resize tasks and holsters' : 'Resize holsters and scratchpad'}
      onMouseDown={(event) => {
        if (event.button === 0) onResizeStart(index, event);
      }}
    />
  );
}

export const SectionHandle = memo(SectionHandleView);
