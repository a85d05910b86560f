// The web engine keeps a record of every key and mouse press and release that it passes to the
// page, for the page's whole life. The shell has the engine check window.open() gestures itself;
// with that check on, a window.open() called while a press is handled makes the engine drop all
// the records kept so far. New windows are always refused, so nothing opens.
export const RELEASE_EVERY = 200;

type Opener = Pick<Window, 'open' | 'addEventListener' | 'removeEventListener'>;

const RECORDED = ['keydown', 'keyup', 'mousedown', 'mouseup'] as const;

// Asks for the release once at least RELEASE_EVERY records have built up, during the next key or
// mouse press (only a press is a gesture the engine checks). Not while a text is being composed,
// so that an input method is never disturbed mid-word.
export function limitInputRecords(win: Opener = window): () => void {
  let recorded = 0;
  const onRecorded = (event: Event) => {
    recorded += 1;
    if (recorded < RELEASE_EVERY) return;
    const isPress = event.type === 'keydown' || event.type === 'mousedown';
    if (!isPress || (event as KeyboardEvent).isComposing) return;
    recorded = 0;
    try {
      win.open('about:blank')?.close();
    } catch {
      // Refused in some other way: the records stay, nothing else changes.
    }
  };
  for (const type of RECORDED) win.addEventListener(type, onRecorded, true);
  return () => {
    for (const type of RECORDED) win.removeEventListener(type, onRecorded, true);
  };
}
