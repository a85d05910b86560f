// The web engine records every edit typed into any field of the page as one undo step, keeps all
// of them for the page's whole life (with the fields they were typed in, even once those are
// gone), and offers no way to trim them. Nothing here can undo them either: no key or menu item
// is bound to the engine's undo. What drops them is a frame of the page being closed, so a blank
// frame is added and removed at once; it loads nothing.
function forgetEditHistory(doc: Document = document): void {
  const frame = doc.createElement('iframe');
  frame.hidden = true;
  frame.setAttribute('aria-hidden', 'true');
  doc.body.append(frame);
  frame.remove();
}

const isTextField = (target: EventTarget | null) =>
  target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;

// A field's edits are let go when the field is left, so the engine never holds more than the
// edits of one spell in one field. Closing a frame itself leaves a little behind in the engine,
// so it is done only when something was typed since the last time.
export function limitEditHistory(doc: Document = document): () => void {
  let edited = false;
  const onInput = () => {
    edited = true;
  };
  const onFocusOut = (event: FocusEvent) => {
    if (!edited || !isTextField(event.target)) return;
    edited = false;
    forgetEditHistory(doc);
  };
  doc.addEventListener('input', onInput, true);
  doc.addEventListener('focusout', onFocusOut, true);
  return () => {
    doc.removeEventListener('input', onInput, true);
    doc.removeEventListener('focusout', onFocusOut, true);
  };
}
