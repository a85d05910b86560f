import { useCallback } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import type { AppData, Holster, Task } from '../state/types';
import type { FlashOptions } from './useFlash';

export const UNDO_FLASH_MS = 5000;

// Puts an entry back at the place it had, or at the end when the list has shrunk below it since.
// An entry that is back already is not added twice.
export function restoreAt<T extends { id: string }>(list: readonly T[], entry: T, index: number): T[] {
  if (list.some((item) => item.id === entry.id)) return list as T[];
  const at = Math.max(0, Math.min(index, list.length));
  return [...list.slice(0, at), entry, ...list.slice(at)];
}

// A removed holster comes back active if it was, unless another has been chosen meanwhile.
export function restoreHolster(
  data: Pick<AppData, 'holsters' | 'activeHolsterId'>,
  holster: Holster,
  index: number,
  wasActive: boolean,
): Pick<AppData, 'holsters' | 'activeHolsterId'> {
  const holsters = restoreAt(data.holsters, holster, index);
  const reactivate = wasActive && data.activeHolsterId === null;
  return { holsters, activeHolsterId: reactivate ? holster.id : data.activeHolsterId };
}

export interface RemovalUndo {
  onTaskRemoved(task: Task, index: number): void;
  onHolsterRemoved(holster: Holster, index: number, wasActive: boolean): void;
}

// Removing a task or a holster is saved as usual; the flash offers to put it back for a while.
export function useRemovalUndo(
  latest: MutableRef<AppData>,
  updateAppData: (partial: Partial<AppData>) => void,
  showFlash: (text: string, options?: FlashOptions) => void,
): RemovalUndo {
  const offerUndo = useCallback(
    (text: string, undo: () => void) =>
      showFlash(text, { action: { label: 'Undo', run: undo }, durationMs: UNDO_FLASH_MS }),
    [showFlash],
  );

  const onTaskRemoved = useCallback(
    (task: Task, index: number) =>
      offerUndo('Task deleted', () =>
        updateAppData({ tasks: restoreAt(latest.current.tasks, task, index) }),
      ),
    [latest, offerUndo, updateAppData],
  );

  const onHolsterRemoved = useCallback(
    (holster: Holster, index: number, wasActive: boolean) =>
      offerUndo('Holster removed', () =>
        updateAppData(restoreHolster(latest.current, holster, index, wasActive)),
      ),
    [latest, offerUndo, updateAppData],
  );

  return { onTaskRemoved, onHolsterRemoved };
}
