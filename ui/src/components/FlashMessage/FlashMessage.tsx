import { useEffect, useRef } from 'preact/hooks';
import type { JSX } from 'preact';
import type { DraggableFile } from '../../lib/commands';
import './FlashMessage.css';

export interface FlashMessageProps {
  text: string;
  actionLabel: string | null;
  onAction(): void;
  // The file the message is about: it can be dragged out into another program.
  file?: DraggableFile | null;
  onDragFile?(file: DraggableFile): void;
  // The pointer is on the message (it stays), or has left it.
  onHold?(held: boolean): void;
}

// How far the pointer moves with the button down before it is a drag and not a click.
export const DRAG_DISTANCE = 4;

// Stays mounted while messages replace each other, so the pulse runs only when it comes up.
export function FlashMessage({
  text,
  actionLabel,
  onAction,
  file = null,
  onDragFile,
  onHold,
}: FlashMessageProps) {
  const actionRef = useRef<HTMLButtonElement>(null);
  const stopWatching = useRef<(() => void) | null>(null);

  // A row removed from the keyboard takes the focus with it; the action is where it goes next,
  // so that Enter undoes at once and Tab goes on from there.
  useEffect(() => {
    const focused = document.activeElement;
    if (actionLabel !== null && (focused === null || focused === document.body)) {
      actionRef.current?.focus();
    }
  }, [text, actionLabel]);

  useEffect(() => () => stopWatching.current?.(), []);

  // The press starts a drag only once the pointer has moved; the window follows the pointer
  // beyond the message's edge.
  const onMouseDown = (event: JSX.TargetedMouseEvent<HTMLDivElement>) => {
    if (file === null || !onDragFile || event.button !== 0) return;
    if (event.target instanceof HTMLButtonElement) return;
    event.preventDefault();
    const start = { x: event.clientX, y: event.clientY };
    const stop = () => {
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', stop);
      stopWatching.current = null;
    };
    const onMove = (move: MouseEvent) => {
      if ((move.buttons & 1) === 0) return stop();
      if (Math.hypot(move.clientX - start.x, move.clientY - start.y) < DRAG_DISTANCE) return;
      stop();
      onDragFile(file);
    };
    stopWatching.current?.();
    stopWatching.current = stop;
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', stop);
  };

  const draggable = file !== null && onDragFile !== undefined;
  return (
    <div
      class={`flash-message flash-success${draggable ? ' flash-message--file' : ''}`}
      role="status"
      aria-live="polite"
      title={draggable ? 'Drag the file into another program' : undefined}
      onMouseDown={onMouseDown}
      onMouseEnter={draggable ? () => onHold?.(true) : undefined}
      onMouseLeave={draggable ? () => onHold?.(false) : undefined}
    >
      <span class="flash-message__text">{text}</span>
      {actionLabel !== null && (
        <button
          ref={actionRef}
          type="button"
          class="flash-message__action transition-fast"
          onClick={onAction}
        >
          {actionLabel}
        </button>
      )}
    </div>
  );
}
