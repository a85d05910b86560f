import { createPortal } from 'preact/compat';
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
// and the rules that the focus never leaves the card and that the card's keys work wherever the
// focus is while it is open. It is drawn in the document's body, not where it is opened: a
// section of the window contains its own layout and paint, which would shut a fixed overlay
// into that section and clip the card to it.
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
  const overlayRef = useRef<HTMLDivElement>(null);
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

  // A key pressed with the focus outside the overlay (on the page itself, once the card's field
  // lost it) is the card's all the same: the focus goes back into the card and the key is handed
  // on there, before the window's shortcuts can see it. What the key then types goes to the
  // field that has the focus.
  useEffect(() => {
    const onKeyOutside = (event: KeyboardEvent) => {
      const overlay = overlayRef.current;
      if (!overlay || (event.target instanceof Node && overlay.contains(event.target))) return;
      event.stopPropagation();
      latestRefocus.current();
      const focused = document.activeElement;
      const to = focused instanceof HTMLElement && overlay.contains(focused) ? focused : overlay;
      if (!to.dispatchEvent(new KeyboardEvent('keydown', event))) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyOutside, true);
    return () => window.removeEventListener('keydown', onKeyOutside, true);
  }, []);

  // A press beside the card must not take the focus out of it.
  const onOverlayDown = (event: JSX.TargetedMouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget) event.preventDefault();
  };

  return createPortal(
    <div
      ref={overlayRef}
      class="save-dialog-overlay"
      onMouseDown={onOverlayDown}
      onKeyDown={onKeyDown}
    >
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
    </div>,
    document.body,
  );
}
