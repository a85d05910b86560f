// The host's key-value store, reached through its plug-in operations.
import { invoke } from './bridge';

export class Store {
  constructor(readonly rid: number) {}

  static async load(path: string, options: { autoSave: boolean; defaults: object }): Promise<Store> {
    const rid = await invoke<number>('plugin:store|load', { path, options });
    return new Store(rid);
  }

  get<T>(key: string): Promise<T | null> {
    return invoke<T | null>('plugin:store|get', { rid: this.rid, key });
  }

  set(key: string, value: unknown): Promise<null> {
    return invoke<null>('plugin:store|set', { rid: this.rid, key, value });
  }

  delete(key: string): Promise<boolean> {
    return invoke<boolean>('plugin:store|delete', { rid: this.rid, key });
  }

  // Writes the value under `key`, as the store holds it now, to a file of its own beside the store
  // file; resolves with that file's name.
  keepBeforeRepair(key: string): Promise<string> {
    return invoke<string>('plugin:store|keep_before_repair', { rid: this.rid, key });
  }

  save(): Promise<null> {
    return invoke<null>('plugin:store|save', { rid: this.rid });
  }
}
