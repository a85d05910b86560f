import { useEffect, useRef } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { getClipboardImage } from '../lib/commands';
import type { AppData } from '../state/types';
import { isImagePasteKey } from './pasteShortcut';

// Window-wide Ctrl+V: fetches the clipboard image for the active holster. No image, or a failed
// read, does nothing at all.
export function usePasteShortcut(
  enabled: boolean,
  latest: MutableRef<AppData>,
  onImage: (image: string) => void,
): void {
  const onImageRef = useRef(onImage);
  onImageRef.current = onImage;

  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isImagePasteKey(event, latest.current, document.activeElement)) return;
      getClipboardImage().then(
        (image) => {
          if (typeof image === 'string' && image.length > 0) onImageRef.current(image);
        },
        () => undefined,
      );
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [enabled, latest]);
}
