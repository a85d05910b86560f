import { useEffect, useRef } from 'preact/hooks';
import './FlashMessage.css';

export interface FlashMessageProps {
  text: string;
  actionLabel: string | null;
  onAction(): void;
}

// Stays mounted while messages replace each other, so the pulse runs only when it comes up.
export function FlashMessage({ text, actionLabel, onAction }: FlashMessageProps) {
  const actionRef = useRef<HTMLButtonElement>(null);

  // A row removed from the keyboard takes the focus with it; the action is where it goes next,
  // so that Enter undoes at once and Tab goes on from there.
  useEffect(() => {
    const focused = document.activeElement;
    if (actionLabel !== null && (focused === null || focused === document.body)) {
      actionRef.current?.focus();
    }
  }, [text, actionLabel]);

  return (
    <div class="flash-message flash-success" role="status" aria-live="polite">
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
