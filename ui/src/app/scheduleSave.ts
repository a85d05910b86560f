import type { AppData } from '../state/types';
import { saveAppData } from './saveAppData';

export const SAVE_DEBOUNCE_MS = 800;

export interface SaveScheduler {
  // Restarts the debounce: the file is written once a burst of changes has paused.
  scheduleSave(data: AppData): void;
  // Writes a save that is still waiting for its timer at once, and waits for saves in flight.
  flushPendingSave(): Promise<void>;
  hasPendingSave(): boolean;
}

// `collect` runs before each write: edits not yet in the state are handed over, and scheduled
// again, so the write takes them along.
export function createSaveScheduler(
  save: (data: AppData) => Promise<void> = saveAppData,
  collect: () => void = () => undefined,
): SaveScheduler {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let waiting: AppData | null = null;
  const inFlight = new Set<Promise<void>>();

  const run = (data: AppData) => {
    const job: Promise<void> = save(data)
      .catch((error: unknown) => console.error('Failed to save:', error))
      .finally(() => inFlight.delete(job));
    inFlight.add(job);
  };

  const takeWaiting = (): AppData | null => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    const data = waiting;
    waiting = null;
    return data;
  };

  return {
    scheduleSave(data) {
      takeWaiting();
      waiting = data;
      timer = setTimeout(() => {
        collect();
        const due = takeWaiting();
        if (due !== null) run(due);
      }, SAVE_DEBOUNCE_MS);
    },
    async flushPendingSave() {
      collect();
      const due = takeWaiting();
      if (due !== null) run(due);
      await Promise.all([...inFlight]);
    },
    hasPendingSave: () => waiting !== null,
  };
}
