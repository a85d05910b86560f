import type { AppData } from '../state/types';
import { freshAppData } from './defaultAppData';
import { getStore } from './getStore';
import { isRecord, normalizeAppData } from './normalizeAppData';

// Never fails: a missing, unreadable or odd store simply yields the defaults, without a message.
export async function loadAppData(): Promise<AppData> {
  try {
    const store = await getStore();
    const stored = await store.get<unknown>('appData');
    if (isRecord(stored)) return normalizeAppData(stored);
  } catch {
    // Falls through to the defaults; the next save writes a valid file.
  }
  return freshAppData();
}
