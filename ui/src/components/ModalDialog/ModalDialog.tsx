import { useEffect, useRef } from 'preact/hooks';
import type { ComponentChildren, JSX, RefObject } from 'preact';
import '../SaveDialog/SaveDialog.css';

export interface ModalDialogProps {
  // The heading's element id, which names the dialog for assistive technology.
  titleId: string;
  title: string;
  // The holster the dialog acts on, shown after an arrow.
  target: string | null;
  cardRef: RefObject<HTMLDivElement>;
  // Takes the focus back when something moves it out of the card.
  refocus(): void;
  onKeyDown(event: JSX.TargetedKeyboardEvent<HTMLDivElement>): void;
  cardClass?: string;
  children: ComponentChildren;
}

// The frame every modal card shares: the dimmed overlay, the card with its heading and target,
// and the rule that the focus never leaves the card.
export function ModalDialog({
  titleId,
  title,
  target,
  cardRef,
  refocus,
  onKeyDown,
  cardClass,
  children,
}: ModalDialogProps) {
  const latestRefocus = useRef(refocus);
  latestRefocus.current = refocus;
  useEffect(() => {
    const onFocusIn = (event: FocusEvent) => {
      const card = cardRef.current;
      if (card && event.target instanceof Node && !card.contains(event.target)) {
        latestRefocus.current();
      }
    };
    document.addEventListener('focusin', onFocusIn);
    return () => document.removeEventListener('focusin', onFocusIn);
  }, [cardRef]);

  // A press beside the card must not take the focus out of it.
  const onOverlayDown = (event: JSX.TargetedMouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget) event.preventDefault();
  };

  return (
    <div class="save-dialog-overlay" onMouseDown={onOverlayDown} onKeyDown={onKeyDown}>
      <div
        ref={cardRef}
        class={cardClass === undefined ? 'save-dialog' : `save-dialog ${cardClass}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
      >
        <div class="save-dialog-header">
          <h2 id={titleId} class="save-dialog-title">
            {title}
          </h2>
          <div class="save-dialog-target text-xxs">
            {target === null ? '→' : `→ ${target}`}
          </div>
        </div>
        {children}
      </div>
    </div>
  );
}
