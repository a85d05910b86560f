import type { Store } from '../lib/store';
import type { AppData } from '../state/types';
import { freshAppData } from './defaultAppData';
import { getStore } from './getStore';
import { isRecord, normalizeAppData } from './normalizeAppData';

// Where a stored appData that had to be repaired is kept, as it was read. The store writes every
// top-level member back, so the next save puts it into the file and nothing typed is lost.
export const APP_DATA_BEFORE_REPAIR_KEY = 'appDataBeforeRepair';

// Never fails: a missing, unreadable or odd store simply yields the defaults, without a message.
export async function loadAppData(): Promise<AppData> {
  try {
    const store = await getStore();
    const stored = await store.get<unknown>('appData');
    if (stored === null || stored === undefined) return freshAppData();
    const { data, repaired } = isRecord(stored)
      ? normalizeAppData(stored)
      : { data: freshAppData(), repaired: true };
    if (repaired) await keepBeforeRepair(store, stored);
    return data;
  } catch {
    // Falls through to the defaults; the next save writes a valid file.
  }
  return freshAppData();
}

// The first original is the one worth keeping: a later repair only sees what an earlier one left.
async function keepBeforeRepair(store: Store, original: unknown): Promise<void> {
  try {
    const kept = await store.get<unknown>(APP_DATA_BEFORE_REPAIR_KEY);
    if (kept === null || kept === undefined) await store.set(APP_DATA_BEFORE_REPAIR_KEY, original);
  } catch {
    // The view still gets the repaired state; the original stays in the file until the next save.
  }
}
