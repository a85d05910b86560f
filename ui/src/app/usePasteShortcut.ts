import { useEffect, useRef } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import { forgetPastedItem, readPastedItem } from '../lib/commands';
import type { PastedItem } from '../lib/commands';
import type { AppData } from '../state/types';
import { isImagePasteKey } from './pasteShortcut';

// As the host says it when a quick save finds nothing.
export const NOTHING_TO_PASTE = 'The clipboard holds nothing to save';

export type CopiedFiles = Extract<PastedItem, { kind: 'files' }>;

export interface PasteShortcutHandlers {
  // The image's PNG as base64 for the preview, and the number the host holds it under.
  onImage(image: string, id: number): void;
  onFiles(files: CopiedFiles): void;
  onText(text: string): void;
  // Why nothing was taken: an empty clipboard, or an item that cannot be taken (damaged, too
  // large).
  onNothing(reason: string): void;
  // While a dialog is up, Ctrl+V must not replace it (nor a reply that comes meanwhile).
  isBlocked(): boolean;
  // The clipboard is being read (a large picture takes seconds), and the read is over; a save
  // dialog is on its way when the item was an image or a note.
  onReading?(): void;
  onRead?(dialogComing: boolean): void;
}

// The host holds copied files and images for an answer that will not come now.
function letGo(item: PastedItem | null): void {
  if (item !== null && item.kind !== 'text') forgetPastedItem(item.id).catch(() => undefined);
}

export const IMAGE_PASTE_NOTE = 'Images are saved with Ctrl+V outside the text fields';

// Ctrl+V in a text field that took nothing: if the clipboard holds a picture, the user is told
// where pictures are pasted. The picture the host read for the answer is let go at once.
export function explainPasteInField(onNotice: (text: string) => void): Promise<void> {
  return readPastedItem().then(
    (item) => {
      letGo(item);
      if (item?.kind === 'image') onNotice(IMAGE_PASTE_NOTE);
    },
    () => undefined,
  );
}

// Answers whether a save dialog is on its way.
function handOver(item: PastedItem | null, handlers: PasteShortcutHandlers): boolean {
  if (item === null) {
    handlers.onNothing(NOTHING_TO_PASTE);
    return false;
  }
  if (item.kind === 'image') {
    if (item.png.length > 0) {
      handlers.onImage(item.png, item.id);
      return true;
    }
    letGo(item);
    handlers.onNothing(NOTHING_TO_PASTE);
  } else if (item.kind === 'files') {
    handlers.onFiles(item);
  } else if (item.text.trim() === '') {
    handlers.onNothing(NOTHING_TO_PASTE);
  } else {
    handlers.onText(item.text);
    return true;
  }
  return false;
}

// Window-wide Ctrl+V: takes the clipboard's one item (an image, copied files or text) for the
// active holster. A press while the clipboard is still being read takes nothing more: the host
// holds one pasted image at a time.
export function usePasteShortcut(
  enabled: boolean,
  latest: MutableRef<AppData>,
  handlers: PasteShortcutHandlers,
): void {
  const handlersRef = useRef(handlers);
  handlersRef.current = handlers;
  const reading = useRef(false);

  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const current = handlersRef.current;
      if (current.isBlocked()) return;
      if (!isImagePasteKey(event, latest.current, document.activeElement)) return;
      if (reading.current) return;
      reading.current = true;
      current.onReading?.();
      let dialogComing = false;
      readPastedItem()
        .then(
          (item) => {
            const now = handlersRef.current;
            if (now.isBlocked()) letGo(item);
            else dialogComing = handOver(item, now);
          },
          (error: unknown) => {
            const now = handlersRef.current;
            if (!now.isBlocked()) now.onNothing(errorText(error));
          },
        )
        .finally(() => {
          reading.current = false;
          handlersRef.current.onRead?.(dialogComing);
        });
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [enabled, latest]);
}
