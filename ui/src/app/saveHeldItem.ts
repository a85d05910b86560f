import { errorText } from '../lib/bridge';
import { savePastedItem } from '../lib/commands';
import { offeredName } from '../lib/holsterSaving';
import type { Holster } from '../state/types';
import type { FlashOptions } from './useFlash';
import { quickSaveFlash } from './useQuickSave';

// Saves an item the host holds (copied files after Copy, or a drop) into the holster under free
// names, and says what happened. A long copy reports its progress on its way.
export function saveHeldItem(
  id: number,
  holster: Holster,
  showFlash: (text: string, options?: FlashOptions) => void,
): Promise<void> {
  const now = new Date();
  // The names follow the holster's templates; a picture stays a PNG whatever its format.
  return Promise.all([offeredName(holster, 'image', now), offeredName(holster, 'text', now)])
    .then(([imageName, noteName]) =>
      savePastedItem(id, holster.path, holster.name, imageName, noteName),
    )
    .then(
    (saved) =>
      showFlash(quickSaveFlash(saved.message, saved.failures), {
        file: saved.file === undefined ? undefined : { saved: saved.file },
      }),
    (error: unknown) => showFlash(`Error: ${errorText(error)}`),
  );
}
