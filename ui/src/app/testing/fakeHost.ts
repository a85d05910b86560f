import { vi } from 'vitest';
import type { Mock } from 'vitest';
import type { CloseRequest } from '../../lib/bridge';

// An in-memory stand-in for the host behind the bridge: a store with one handle and the program's
// commands, each answering as the test asks.

type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeHostOptions {
  appData?: unknown;
  // Other top-level members of the store file.
  members?: Record<string, unknown>;
  // Makes keeping a value beside the store file fail with this text.
  keepError?: string;
  loadError?: string;
  saveError?: string;
  commands?: Record<string, Handler>;
}

export interface FakeHost {
  invoke: Mock<(command: string, args: Record<string, unknown>) => Promise<unknown>>;
  // The appData value of every completed save, in order.
  saves: unknown[];
  // The whole store content of every completed save, in order.
  savedStores: Record<string, unknown>[];
  // The files written beside the store file, as {key: value} of what each holds.
  keptFiles: Record<string, unknown>[];
  commands: Record<string, Handler>;
  requestClose(request?: CloseRequest): Promise<void>;
  calls(command: string): Record<string, unknown>[];
}

const copy = <T>(value: T): T => (value === undefined ? value : JSON.parse(JSON.stringify(value)));

export function installFakeHost(options: FakeHostOptions = {}): FakeHost {
  const memory: Record<string, unknown> = { ...copy(options.members) };
  if (options.appData !== undefined) memory.appData = copy(options.appData);
  const saves: unknown[] = [];
  const savedStores: Record<string, unknown>[] = [];
  const keptFiles: Record<string, unknown>[] = [];
  const commands: Record<string, Handler> = { ...options.commands };

  const answer = async (command: string, args: Record<string, unknown>): Promise<unknown> => {
    switch (command) {
      case 'plugin:store|load':
        if (options.loadError !== undefined) throw options.loadError;
        return 1;
      case 'plugin:store|get':
        return copy(memory[args.key as string]) ?? null;
      case 'plugin:store|set':
        memory[args.key as string] = copy(args.value);
        return null;
      case 'plugin:store|save':
        if (options.saveError !== undefined) throw options.saveError;
        saves.push(copy(memory.appData));
        savedStores.push(copy(memory));
        return null;
      case 'plugin:store|delete': {
        const existed = (args.key as string) in memory;
        delete memory[args.key as string];
        return existed;
      }
      case 'plugin:store|keep_before_repair': {
        const key = args.key as string;
        if (options.keepError !== undefined) throw options.keepError;
        if (!(key in memory)) throw `Nothing is stored under "${key}"`;
        keptFiles.push({ [key]: copy(memory[key]) });
        return `kelvarn.json.before-repair-${keptFiles.length}`;
      }
      default:
        if (commands[command]) return commands[command](args);
        // The host answers a page that starts listening for quick saves with the presses so far.
        return command === 'plugin:quick_save|listen' ? { waiting: 0, watching: false } : null;
    }
  };

  const invoke = vi.fn(answer);
  window.__KELVARN_INTERNALS__ = { invoke };
  return {
    invoke,
    saves,
    savedStores,
    keptFiles,
    commands,
    async requestClose(request?: CloseRequest) {
      await window.__KELVARN_INTERNALS__?.onCloseRequested?.(request);
    },
    calls: (command) =>
      invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args),
  };
}

export function removeFakeHost(): void {
  delete window.__KELVARN_INTERNALS__;
}
