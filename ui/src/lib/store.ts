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

  save(): Promise<null> {
    return invoke<null>('plugin:store|save', { rid: this.rid });
  }
}
