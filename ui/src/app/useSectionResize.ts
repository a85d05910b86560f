import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import type { AppData } from '../state/types';
import { resizeSections } from './resizeSections';
import type { SectionHeights } from './resizeSections';

interface DragStart {
  y: number;
  heights: SectionHeights;
}

export interface SectionResize {
  resizeHandle: 0 | 1 | null;
  beginResize(handle: 0 | 1, event: MouseEvent): void;
}

// Dragging a section handle: the pointer is followed anywhere in the window and a release
// anywhere ends the drag.
export function useSectionResize(
  areaRef: MutableRef<HTMLElement | null>,
  latest: MutableRef<AppData>,
  onHeights: (heights: SectionHeights) => void,
): SectionResize {
  const [resizeHandle, setResizeHandle] = useState<0 | 1 | null>(null);
  const start = useRef<DragStart>({ y: 0, heights: [25, 50, 25] });
  const onHeightsRef = useRef(onHeights);
  onHeightsRef.current = onHeights;

  const beginResize = useCallback(
    (handle: 0 | 1, event: MouseEvent) => {
      event.preventDefault();
      start.current = { y: event.clientY, heights: [...latest.current.sectionHeights] };
      setResizeHandle(handle);
    },
    [latest],
  );

  useEffect(() => {
    if (resizeHandle === null) return;
    const onMove = (event: MouseEvent) => {
      const area = areaRef.current;
      if (!area) return;
      const height = area.getBoundingClientRect().height;
      const { y, heights } = start.current;
      onHeightsRef.current(resizeSections(resizeHandle, heights, event.clientY - y, height));
    };
    const onUp = () => setResizeHandle(null);
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onUp);
    return () => {
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onUp);
    };
  }, [resizeHandle, areaRef]);

  return { resizeHandle, beginResize };
}
