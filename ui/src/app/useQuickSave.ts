import { useEffect } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import { listenForQuickSave, quickSave } from '../lib/commands';
import { offeredName, savingChoices } from '../lib/holsterSaving';
import type { AppData } from '../state/types';
import { findActiveHolster } from './useSaveFlow';

export const QUICK_SAVE_REQUESTED = 'kelvarn:quick-save-requested';
export const QUICK_SAVE_PROGRESS = 'kelvarn:quick-save-progress';

interface Progress {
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

// The host asks (the global shortcut); the page answers with the active holster, and says what
// was saved. Every request is its own save: two quick presses give two files.
export function runQuickSave(data: AppData, showFlash: (text: string) => void): Promise<void> {
  const holster = findActiveHolster(data);
  if (holster === null) {
    showFlash('Error: No active holster');
    return Promise.resolve();
  }
  const now = new Date();
  const { format, quality } = savingChoices(holster);
  // Both names follow the holster's templates; whichever the clipboard holds is used.
  return Promise.all([offeredName(holster, 'image', now), offeredName(holster, 'text', now)])
    .then(([imageName, noteName]) =>
      quickSave(holster.path, holster.name, imageName, noteName, { format, quality }),
    )
    .then(
    (saved) => showFlash(quickSaveFlash(saved.message, saved.failures)),
    (error: unknown) => showFlash(`Error: ${errorText(error)}`),
  );
}

// Presses made while the page was still loading are saved now, one after another.
export async function takeWaitingPresses(
  latest: MutableRef<AppData>,
  showFlash: (text: string) => void,
): Promise<void> {
  let waiting = 0;
  try {
    ({ waiting } = await listenForQuickSave());
  } catch (error: unknown) {
    showFlash(`Error: ${errorText(error)}`);
    return;
  }
  for (let press = 0; press < waiting; press += 1) await runQuickSave(latest.current, showFlash);
}

export function useQuickSave(
  isLoaded: boolean,
  latest: MutableRef<AppData>,
  showFlash: (text: string) => void,
): void {
  useEffect(() => {
    if (!isLoaded) return undefined;
    const onRequest = () => void runQuickSave(latest.current, showFlash);
    const onProgress = (event: Event) => {
      const detail = (event as CustomEvent<Progress | null>).detail;
      if (detail) showFlash(progressFlash(detail));
    };
    window.addEventListener(QUICK_SAVE_REQUESTED, onRequest);
    window.addEventListener(QUICK_SAVE_PROGRESS, onProgress);
    void takeWaitingPresses(latest, showFlash);
    return () => {
      window.removeEventListener(QUICK_SAVE_REQUESTED, onRequest);
      window.removeEventListener(QUICK_SAVE_PROGRESS, onProgress);
    };
  }, [isLoaded, latest, showFlash]);
}
