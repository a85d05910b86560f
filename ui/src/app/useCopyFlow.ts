import { useCallback, useRef, useState } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { countPastedFiles, forgetPastedItem } from '../lib/commands';
import type { FilesCount } from '../lib/commands';
import type { AppData } from '../state/types';
import { saveHeldItem } from './saveHeldItem';
import type { FlashOptions } from './useFlash';
import type { CopiedFiles } from './usePasteShortcut';
import { findActiveHolster } from './useSaveFlow';

export interface CopyFlow {
  // The copied files the panel asks about, or null when it does not.
  files: CopiedFiles | null;
  // What they hold, once the host has counted it; null while it counts.
  counted: FilesCount | null;
  openCopy(files: CopiedFiles): void;
  confirmCopy(): void;
  cancelCopy(): void;
}

// Nothing could be counted (the host let the files go meanwhile): every size is unknown.
function uncounted(files: CopiedFiles): FilesCount {
  return {
    files: files.files.map(() => ({ bytes: 0, complete: false })),
    totalBytes: 0,
    complete: false,
  };
}

// Files copied in a file manager and pasted with Ctrl+V: the panel shows what they are at once,
// their sizes once the host has counted them, and copies them into the active holster only on
// Copy (which need not wait for the count).
export function useCopyFlow(
  latest: MutableRef<AppData>,
  showFlash: (text: string, options?: FlashOptions) => void,
): CopyFlow {
  const [files, setFiles] = useState<CopiedFiles | null>(null);
  const [counted, setCounted] = useState<FilesCount | null>(null);
  const current = useRef<CopiedFiles | null>(null);

  const show = useCallback((next: CopiedFiles | null) => {
    current.current = next;
    setFiles(next);
    setCounted(null);
  }, []);

  const openCopy = useCallback(
    (next: CopiedFiles) => {
      show(next);
      // A count for a dialog that has since closed, or shows other files, is not shown.
      const showCount = (count: FilesCount) => {
        if (current.current === next) setCounted(count);
      };
      countPastedFiles(next.id).then(showCount, () => showCount(uncounted(next)));
    },
    [show],
  );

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

  return { files, counted, openCopy, confirmCopy, cancelCopy };
}
