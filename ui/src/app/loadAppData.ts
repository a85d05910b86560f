import type { Store } from '../lib/store';
import type { AppData } from '../state/types';
import { freshAppData } from './defaultAppData';
import { getStore } from './getStore';
import { isRecord, normalizeAppData } from './normalizeAppData';

// Where an appData that had to be repaired was kept inside the store file by earlier versions,
// and where it still goes when no file can be written beside the store: the store writes every
// top-level member back, so nothing typed is lost either way.
export const APP_DATA_BEFORE_REPAIR_KEY = 'appDataBeforeRepair';

// Never fails: a missing, unreadable or odd store simply yields the defaults, without a message.
export async function loadAppData(): Promise<AppData> {
  try {
    const store = await getStore();
    await moveOutKeptOriginal(store);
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

// The original goes to a file beside the store, which the next save leaves alone. Only where that
// cannot be written is it kept in the state, to be moved out at a later start.
async function keepBeforeRepair(store: Store, original: unknown): Promise<void> {
  try {
    await store.keepBeforeRepair('appData');
    return;
  } catch {
    // Kept in the state below instead.
  }
  try {
    // The first original is the one worth keeping: a later repair only sees what an earlier one left.
    const kept = await store.get<unknown>(APP_DATA_BEFORE_REPAIR_KEY);
    if (kept === null || kept === undefined) await store.set(APP_DATA_BEFORE_REPAIR_KEY, original);
  } catch {
    // The view still gets the repaired state; the original stays in the file until the next save.
  }
}

// An original kept in the state by an earlier start is written to a file of its own and then
// dropped from the state, so that the next save no longer carries it. It stays if no file can be
// written.
async function moveOutKeptOriginal(store: Store): Promise<void> {
  try {
    const kept = await store.get<unknown>(APP_DATA_BEFORE_REPAIR_KEY);
    if (kept === null || kept === undefined) return;
    await store.keepBeforeRepair(APP_DATA_BEFORE_REPAIR_KEY);
    await store.delete(APP_DATA_BEFORE_REPAIR_KEY);
  } catch {
    // Left in the state for a later start to try again.
  }
}
