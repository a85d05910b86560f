import { useEffect, useRef } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import { takeClipboardImage } from '../lib/commands';
import type { AppData } from '../state/types';
import { isImagePasteKey } from './pasteShortcut';

export const NOTHING_TO_PASTE = 'No image on the clipboard';

export interface PasteShortcutHandlers {
  onImage(image: string): void;
  // Why nothing was taken: no image, or one that cannot be taken (damaged, too large).
  onNothing(reason: string): void;
  // While the save dialog is up, Ctrl+V must not replace it (nor a reply that comes meanwhile).
  isBlocked(): boolean;
}

// Window-wide Ctrl+V: fetches the clipboard image for the active holster.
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
      takeClipboardImage().then(
        (image) => {
          const now = handlersRef.current;
          if (now.isBlocked()) return;
          if (typeof image === 'string' && image.length > 0) now.onImage(image);
          else now.onNothing(NOTHING_TO_PASTE);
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
