import { Store } from '../lib/store';

export const STORE_FILE = 'kelvarn.json';

let opening: Promise<Store> | null = null;

// One store handle for the whole page. A failed open is forgotten so the next call tries again.
export function getStore(): Promise<Store> {
  if (opening === null) {
    opening = Store.load(STORE_FILE, { autoSave: false, defaults: {} }).catch((error: unknown) => {
      opening = null;
      throw error;
    });
  }
  return opening;
}
