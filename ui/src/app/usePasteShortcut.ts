import { useEffect, useRef } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import { forgetPastedItem, readPastedItem } from '../lib/commands';
import type { PastedItem } from '../lib/commands';
import type { AppData } from '../state/types';
import { isImagePasteKey } from './pasteShortcut';

export const NOTHING_TO_PASTE = 'Nothing on the clipboard to save';

export type CopiedFiles = Extract<PastedItem, { kind: 'files' }>;

export interface PasteShortcutHandlers {
  onImage(image: string): void;
  onFiles(files: CopiedFiles): void;
  onText(text: string): void;
  // Why nothing was taken: an empty clipboard, or an item that cannot be taken (damaged, too
  // large).
  onNothing(reason: string): void;
  // While a dialog is up, Ctrl+V must not replace it (nor a reply that comes meanwhile).
  isBlocked(): boolean;
}

function handOver(item: PastedItem | null, handlers: PasteShortcutHandlers): void {
  if (item === null) return handlers.onNothing(NOTHING_TO_PASTE);
  if (item.kind === 'image') {
    if (item.png.length > 0) handlers.onImage(item.png);
    else handlers.onNothing(NOTHING_TO_PASTE);
  } else if (item.kind === 'files') {
    handlers.onFiles(item);
  } else if (item.text.trim() === '') {
    handlers.onNothing(NOTHING_TO_PASTE);
  } else {
    handlers.onText(item.text);
  }
}

// Window-wide Ctrl+V: takes the clipboard's one item (an image, copied files or text) for the
// active holster.
export function usePasteShortcut(
  enabled: boolean,
  latest: MutableRef<AppData>,
  handlers: PasteShortcutHandlers,
): void {
  const handlersRef = useRef(handlers);
  handlersRef.current = handlers;

  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const current = handlersRef.current;
      if (current.isBlocked()) return;
      if (!isImagePasteKey(event, latest.current, document.activeElement)) return;
      readPastedItem().then(
        (item) => {
          const now = handlersRef.current;
          if (now.isBlocked()) {
            // The host holds copied files for an answer that will not come now.
            if (item?.kind === 'files') forgetPastedItem(item.id).catch(() => undefined);
            return;
          }
          handOver(item, now);
        },
        (error: unknown) => {
          const now = handlersRef.current;
          if (!now.isBlocked()) now.onNothing(errorText(error));
        },
      );
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [enabled, latest]);
}
