import type { AppData } from '../state/types';
import { getStore } from './getStore';

// Never rejects: a failed save is only logged; the state in memory stays and the next change
// tries again.
export async function saveAppData(data: AppData): Promise<void> {
  try {
    const store = await getStore();
    await store.set('appData', data);
    await store.save();
  } catch (error) {
    console.error('Failed to save:', error);
  }
}
