import { useCallback, useRef, useState } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { forgetPastedItem } from '../lib/commands';
import type { AppData } from '../state/types';
import { saveHeldItem } from './saveHeldItem';
import type { FlashOptions } from './useFlash';
import type { CopiedFiles } from './usePasteShortcut';
import { findActiveHolster } from './useSaveFlow';

export interface CopyFlow {
  // The copied files the panel asks about, or null when it does not.
  files: CopiedFiles | null;
  openCopy(files: CopiedFiles): void;
  confirmCopy(): void;
  cancelCopy(): void;
}

// Files copied in a file manager and pasted with Ctrl+V: the panel shows what they are and
// copies them into the active holster only on Copy.
export function useCopyFlow(
  latest: MutableRef<AppData>,
  showFlash: (text: string, options?: FlashOptions) => void,
): CopyFlow {
  const [files, setFiles] = useState<CopiedFiles | null>(null);
  const current = useRef<CopiedFiles | null>(null);

  const show = useCallback((next: CopiedFiles | null) => {
    current.current = next;
    setFiles(next);
  }, []);

  const openCopy = useCallback((next: CopiedFiles) => show(next), [show]);

  const confirmCopy = useCallback(() => {
    const asked = current.current;
    const holster = findActiveHolster(latest.current);
    if (asked === null || holster === null) return;
    show(null);
    void saveHeldItem(asked.id, holster, showFlash);
  }, [latest, show, showFlash]);

  const cancelCopy = useCallback(() => {
    const asked = current.current;
    if (asked === null) return;
    show(null);
    forgetPastedItem(asked.id).catch(() => undefined);
  }, [show]);

  return { files, openCopy, confirmCopy, cancelCopy };
}
