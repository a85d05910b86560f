import { useEffect, useState } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import { listenForQuickSave, quickSave, stopCopy, tellNoHolster } from '../lib/commands';
import { offeredName, savingChoices } from '../lib/holsterSaving';
import type { AppData } from '../state/types';
import type { FlashOptions } from './useFlash';
import { findActiveHolster } from './useSaveFlow';

export const QUICK_SAVE_REQUESTED = 'kelvarn:quick-save-requested';
export const QUICK_SAVE_PROGRESS = 'kelvarn:quick-save-progress';
export const CLIPBOARD_WATCH = 'kelvarn:clipboard-watch';

// A request from the host: null for the shortcut, or the item the clipboard watch took.
type QuickSaveRequest = { watched?: string } | null;

interface Progress {
  // The number the host's cancel takes.
  copy?: number;
  bytesDone: number;
  bytesTotal: number;
}

// What the panel shows after a quick save: the host's message, and what could not be copied.
export function quickSaveFlash(message: string, failures: string[]): string {
  if (failures.length === 0) return message;
  return `${message}. Not copied: ${failures.join('; ')}`;
}

export function progressFlash({ bytesDone, bytesTotal }: Progress): string {
  const percent = bytesTotal > 0 ? Math.min(100, Math.floor((bytesDone / bytesTotal) * 100)) : 0;
  return `Copying... ${percent}%`;
}

// The host asks (the global shortcut, or the clipboard watch with the item it took); the page
// answers with the active holster, and says what was saved. Every request is its own save: two
// quick presses give two files. A press with no holster to save into is told to the desktop too;
// a copy the watch took is let go quietly, as a watch has nothing to report per copy.
export function runQuickSave(
  data: AppData,
  showFlash: (text: string) => void,
  watched?: string,
): Promise<void> {
  const holster = findActiveHolster(data);
  if (holster === null) {
    showFlash('Error: No active holster');
    if (watched !== undefined) return Promise.resolve();
    return tellNoHolster().then(
      () => undefined,
      () => undefined,
    );
  }
  const now = new Date();
  const { format, quality } = savingChoices(holster);
  // Both names follow the holster's templates; whichever the clipboard holds is used.
  return Promise.all([offeredName(holster, 'image', now), offeredName(holster, 'text', now)])
    .then(([imageName, noteName]) =>
      quickSave(holster.path, holster.name, imageName, noteName, { format, quality }, watched),
    )
    .then(
    (saved) => showFlash(quickSaveFlash(saved.message, saved.failures)),
    (error: unknown) => showFlash(`Error: ${errorText(error)}`),
  );
}

// Presses made and copies the watch took while the page was still loading are saved now, one
// after another. Answers whether the clipboard watch is on, or false when the host could not be
// asked.
export async function takeWaitingPresses(
  latest: MutableRef<AppData>,
  showFlash: (text: string) => void,
): Promise<boolean> {
  let answer: Awaited<ReturnType<typeof listenForQuickSave>>;
  try {
    answer = await listenForQuickSave();
  } catch (error: unknown) {
    showFlash(`Error: ${errorText(error)}`);
    return false;
  }
  for (let press = 0; press < answer.waiting; press += 1) {
    await runQuickSave(latest.current, showFlash);
  }
  for (const watched of answer.watched ?? []) {
    await runQuickSave(latest.current, showFlash, watched);
  }
  return answer.watching === true;
}

// Hears the host's requests for quick saves, and answers whether the clipboard watch is on.
export function useQuickSave(
  isLoaded: boolean,
  latest: MutableRef<AppData>,
  showFlash: (text: string, options?: FlashOptions) => void,
): boolean {
  const [watching, setWatching] = useState(false);
  useEffect(() => {
    if (!isLoaded) return undefined;
    let live = true;
    // Progress that was already on its way when Cancel was pressed shows no second Cancel.
    const cancelled = new Set<number>();
    const onRequest = (event: Event) => {
      const detail = (event as CustomEvent<QuickSaveRequest>).detail;
      void runQuickSave(latest.current, showFlash, detail?.watched);
    };
    const onProgress = (event: Event) => {
      const detail = (event as CustomEvent<Progress | null>).detail;
      if (!detail) return;
      const { copy } = detail;
      if (copy === undefined) return showFlash(progressFlash(detail));
      if (cancelled.has(copy)) return;
      const cancel = () => {
        cancelled.add(copy);
        stopCopy(copy).catch((error: unknown) => showFlash(`Error: ${errorText(error)}`));
      };
      showFlash(progressFlash(detail), { action: { label: 'Cancel', run: cancel } });
    };
    const onWatch = (event: Event) => {
      const detail = (event as CustomEvent<{ watching: boolean } | null>).detail;
      setWatching(detail?.watching === true);
    };
    window.addEventListener(QUICK_SAVE_REQUESTED, onRequest);
    window.addEventListener(QUICK_SAVE_PROGRESS, onProgress);
    window.addEventListener(CLIPBOARD_WATCH, onWatch);
    void takeWaitingPresses(latest, showFlash).then((on) => live && setWatching(on));
    return () => {
      live = false;
      window.removeEventListener(QUICK_SAVE_REQUESTED, onRequest);
      window.removeEventListener(QUICK_SAVE_PROGRESS, onProgress);
      window.removeEventListener(CLIPBOARD_WATCH, onWatch);
    };
  }, [isLoaded, latest, showFlash]);
  return watching;
}
