// The web engine records every edit typed into any field of the page as one undo step, keeps all
// of them for the page's whole life (with the fields they were typed in, even once those are
// gone), and offers no way to trim them. Nothing here can undo them either: no key or menu item
// is bound to the engine's undo. What drops them is a frame of the page letting go of its
// document, so one hidden blank frame is kept and loaded again: it loads nothing. (A new frame
// added and removed each time would do as well, but the engine keeps a few kilobytes for every
// frame it has ever seen.)
function blankFrameReload(doc: Document): () => void {
  let frame: HTMLIFrameElement | null = null;
  return () => {
    if (!frame?.isConnected) {
      frame = doc.createElement('iframe');
      frame.hidden = true;
      frame.tabIndex = -1;
      frame.setAttribute('aria-hidden', 'true');
      doc.body.append(frame);
    }
    frame.contentWindow?.location.replace('about:blank');
  };
}

// Editable content (the scratchpad's editor) is typed into through the engine's editing too.
const isTextField = (target: EventTarget | null) =>
  target instanceof HTMLInputElement ||
  target instanceof HTMLTextAreaElement ||
  (target instanceof HTMLElement &&
    (target.isContentEditable || target.getAttribute('contenteditable') === 'true'));

// A field's edits are let go when the field is left, so the engine never holds more than the
// edits of one spell in one field. Each release costs the engine a little, so it is done only
// when something was typed since the last time.
export function limitEditHistory(
  doc: Document = document,
  forgetEditHistory: () => void = blankFrameReload(doc),
): () => void {
  let edited = false;
  const onInput = () => {
    edited = true;
  };
  const onFocusOut = (event: FocusEvent) => {
    if (!edited || !isTextField(event.target)) return;
    edited = false;
    forgetEditHistory();
  };
  doc.addEventListener('input', onInput, true);
  doc.addEventListener('focusout', onFocusOut, true);
  return () => {
    doc.removeEventListener('input', onInput, true);
    doc.removeEventListener('focusout', onFocusOut, true);
  };
}
