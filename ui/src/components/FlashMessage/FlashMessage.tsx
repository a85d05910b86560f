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
  // A failure: the error colour and icon, announced as an alert, with a button that dismisses it.
  error?: boolean;
  onDismiss?(): void;
}

// A circle with an exclamation mark, drawn in the banner's text colour.
function ErrorIcon() {
  return (
    <svg class="flash-message__icon" viewBox="0 0 16 16" aria-hidden="true" focusable="false">
      <circle cx="8" cy="8" r="7" fill="none" stroke="currentColor" stroke-width="1.5" />
      <path d="M8 4.25v4.5" stroke="currentColor" stroke-width="1.75" stroke-linecap="round" />
      <circle cx="8" cy="11.5" r="1" fill="currentColor" />
    </svg>
  );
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
  error = false,
  onDismiss,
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
  const kind = error ? ' flash-message--error' : draggable ? ' flash-message--file' : '';
  return (
    <div
      class={`top-banner flash-message flash-success${kind}`}
      role={error ? 'alert' : 'status'}
      aria-live={error ? 'assertive' : 'polite'}
      title={draggable && !error ? 'Drag the file into another program' : undefined}
      onMouseDown={onMouseDown}
      onMouseEnter={draggable ? () => onHold?.(true) : undefined}
      onMouseLeave={draggable ? () => onHold?.(false) : undefined}
    >
      {error && <ErrorIcon />}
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
      {error && onDismiss && (
        <button
          type="button"
          class="flash-message__dismiss transition-fast"
          aria-label="Dismiss"
          title="Dismiss"
          onClick={onDismiss}
        >
          {/* Drawn, not a letter: the message's text is the message alone. */}
          <svg viewBox="0 0 10 10" aria-hidden="true" focusable="false">
            <path d="M2 2l6 6M8 2l-6 6" stroke="currentColor" stroke-width="1.5" />
          </svg>
        </button>
      )}
    </div>
  );
}
