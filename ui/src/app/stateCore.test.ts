import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppData } from '../state/types';
import { installFakeHost, removeFakeHost } from './testing/fakeHost';
import type { FakeHost } from './testing/fakeHost';

// Each test gets a fresh module graph, so the cached store handle starts empty.
async function core() {
  vi.resetModules();
  const [store, load, save, schedule, defaults] = await Promise.all([
    import('./getStore'),
    import('./loadAppData'),
    import('./saveAppData'),
    import('./scheduleSave'),
    import('./defaultAppData'),
  ]);
  return { ...store, ...load, ...save, ...schedule, ...defaults };
}

const DEFAULTS = {
  tasks: [],
  holsters: [],
  scratchpad: '',
  activeHolsterId: null,
  sectionHeights: [25, 50, 25],
  fontSize: 13,
};

afterEach(() => {
  removeFakeHost();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('getStore', () => {
  it('opens kelvarn.json once without auto-saving and hands out the same handle', async () => {
    const host = installFakeHost();
    const { getStore } = await core();
    const [first, second] = await Promise.all([getStore(), getStore()]);
    expect(await getStore()).toBe(first);
    expect(second).toBe(first);
    expect(host.calls('plugin:store|load')).toEqual([
      { path: 'kelvarn.json', options: { autoSave: false, defaults: {} } },
    ]);
  });

  it('does not remember a failed open', async () => {
    const host = installFakeHost({ loadError: 'cannot open' });
    const { getStore } = await core();
    await expect(getStore()).rejects.toBe('cannot open');
    await expect(getStore()).rejects.toBe('cannot open');
    expect(host.calls('plugin:store|load')).toHaveLength(2);
  });
});

describe('loadAppData', () => {
  const cases: { name: string; stored?: unknown; loadError?: string; expected: object }[] = [
    { name: 'no stored value', expected: DEFAULTS },
    { name: 'a stored null', stored: null, expected: DEFAULTS },
    { name: 'a stored array', stored: [1, 2], expected: DEFAULTS },
    { name: 'a stored string', stored: 'appData', expected: DEFAULTS },
    { name: 'a store that cannot be opened', loadError: 'boom', expected: DEFAULTS },
    {
      name: 'only tasks stored',
      stored: { tasks: [{ id: 'a', text: 'A', done: true }] },
      expected: { ...DEFAULTS, tasks: [{ id: 'a', text: 'A', done: true }] },
    },
    {
      name: 'a member this version does not know',
      stored: { fontSize: 15, theme: { x: 1 } },
      expected: { ...DEFAULTS, fontSize: 15, theme: { x: 1 } },
    },
    {
      name: 'fractional section heights',
      stored: { sectionHeights: [33.6046511627907, 41.3953488372093, 25] },
      expected: { ...DEFAULTS, sectionHeights: [33.6046511627907, 41.3953488372093, 25] },
    },
    {
      name: 'members of the wrong shape',
      stored: {
        tasks: 'x',
        holsters: [{ id: 'h', name: 'H', path: '/h' }, { id: 7 }, null],
        scratchpad: 5,
        activeHolsterId: 3,
        sectionHeights: [50, 50],
        fontSize: 400,
      },
      expected: { ...DEFAULTS, holsters: [{ id: 'h', name: 'H', path: '/h' }], fontSize: 17 },
    },
    { name: 'a null text size', stored: { fontSize: null }, expected: DEFAULTS },
  ];

  it.each(cases)('yields the right state for $name', async ({ stored, loadError, expected }) => {
    const host = installFakeHost({ appData: stored, loadError });
    const { loadAppData } = await core();
    const errors = vi.spyOn(console, 'error');
    expect(await loadAppData()).toEqual(expected);
    expect(errors).not.toHaveBeenCalled();
    expect(host.saves).toEqual([]);
  });

  it('never hands out the shared defaults', async () => {
    installFakeHost();
    const { loadAppData, defaultAppData } = await core();
    const loaded = await loadAppData();
    loaded.tasks.push({ id: 'x', text: 'x', done: false });
    loaded.sectionHeights[0] = 90;
    expect(defaultAppData.tasks).toEqual([]);
    expect(defaultAppData.sectionHeights).toEqual([25, 50, 25]);
  });
});

describe('loadAppData keeps a repaired original aside', () => {
  const TASK = { id: 'a', text: 'A', done: false };
  const setKeys = (host: FakeHost) => host.calls('plugin:store|set').map(({ key }) => key);

  it.each([
    {
      name: 'a malformed task entry',
      stored: { tasks: [TASK, { id: 5, text: 'B' }], fontSize: 14 },
    },
    { name: 'a list of the wrong type', stored: { holsters: { id: 'h' } } },
    { name: 'a null list', stored: { tasks: null, scratchpad: 'keep me' } },
    { name: 'a scratchpad of the wrong type', stored: { scratchpad: ['notes'] } },
    { name: 'an active id of the wrong type', stored: { activeHolsterId: 3 } },
    { name: 'two section heights', stored: { sectionHeights: [50, 50] } },
    { name: 'a text size out of range', stored: { fontSize: 400 } },
    { name: 'a null text size', stored: { fontSize: null } },
    { name: 'a stored array', stored: [{ id: 'a' }] },
    { name: 'a stored string', stored: 'appData' },
  ])('writes the original to a file beside the store for $name', async ({ stored }) => {
    const host = installFakeHost({ appData: stored });
    const { loadAppData } = await core();
    await loadAppData();
    expect(host.keptFiles).toEqual([{ appData: stored }]);
    expect(setKeys(host)).toEqual([]);
    expect(host.saves).toEqual([]);
  });

  it('leaves the original out of the state that is saved next', async () => {
    const stored = { tasks: [TASK, 'B'], scratchpad: 'old notes', fontSize: 'big' };
    const host = installFakeHost({ appData: stored });
    const { loadAppData, saveAppData } = await core();
    await saveAppData(await loadAppData());
    expect(host.savedStores).toEqual([
      { appData: { ...DEFAULTS, tasks: [TASK], scratchpad: 'old notes' } },
    ]);
    expect(host.keptFiles).toEqual([{ appData: stored }]);
  });

  it.each([
    { name: 'no stored value', stored: undefined },
    { name: 'a stored null', stored: null },
    {
      name: 'a clean state',
      stored: { ...DEFAULTS, tasks: [TASK], sectionHeights: [30.5, 44.5, 25] },
    },
    { name: 'only tasks stored', stored: { tasks: [TASK] } },
    { name: 'a member this version does not know', stored: { theme: { x: [1] } } },
    { name: 'an extra field in a task', stored: { tasks: [{ ...TASK, colour: 'red' }] } },
  ])('keeps nothing for $name', async ({ stored }) => {
    const host = installFakeHost({ appData: stored });
    const { loadAppData } = await core();
    await loadAppData();
    expect(host.calls('plugin:store|set')).toEqual([]);
    expect(host.calls('plugin:store|keep_before_repair')).toEqual([]);
  });

  it('keeps the original in the state when no file can be written beside the store', async () => {
    const stored = { tasks: [TASK, 7] };
    const host = installFakeHost({ appData: stored, keepError: 'No space left on device' });
    const { loadAppData } = await core();
    expect(await loadAppData()).toEqual({ ...DEFAULTS, tasks: [TASK] });
    expect(host.calls('plugin:store|set')).toEqual([
      { rid: 1, key: 'appDataBeforeRepair', value: stored },
    ]);
  });

  it('keeps the first original in the state while no file can be written', async () => {
    const first = { tasks: ['first'] };
    const host = installFakeHost({
      appData: { tasks: [TASK, 'B'] },
      members: { appDataBeforeRepair: first },
      keepError: 'No space left on device',
    });
    const { loadAppData, saveAppData } = await core();
    await saveAppData(await loadAppData());
    expect(host.calls('plugin:store|set').map(({ key }) => key)).toEqual(['appData']);
    expect(host.savedStores[0].appDataBeforeRepair).toEqual(first);
  });

  it('still yields the repaired state when the original cannot be kept at all', async () => {
    const host = installFakeHost({ appData: { tasks: [TASK, 7] }, keepError: 'disk gone' });
    const invoke = host.invoke.getMockImplementation()!;
    host.invoke.mockImplementation((command, args) =>
      command === 'plugin:store|set' ? Promise.reject('store gone') : invoke(command, args),
    );
    const { loadAppData } = await core();
    expect(await loadAppData()).toEqual({ ...DEFAULTS, tasks: [TASK] });
  });
});

describe('loadAppData moves an original kept in the state by an earlier start', () => {
  const TASK = { id: 'a', text: 'A', done: false };
  const OLD = { tasks: ['first'], scratchpad: 'an old secret' };

  it('writes it beside the store first, and the next save leaves it out', async () => {
    const host = installFakeHost({ appData: { tasks: [TASK] }, members: { appDataBeforeRepair: OLD } });
    const { loadAppData, saveAppData } = await core();
    const loaded = await loadAppData();
    expect(loaded).toEqual({ ...DEFAULTS, tasks: [TASK] });
    expect(host.keptFiles).toEqual([{ appDataBeforeRepair: OLD }]);
    expect(host.saves).toEqual([]); // loading alone writes nothing
    await saveAppData(loaded);
    expect(host.savedStores).toEqual([{ appData: { ...DEFAULTS, tasks: [TASK] } }]);
  });

  it('keeps it in the state while it cannot be written beside the store', async () => {
    const host = installFakeHost({
      appData: { tasks: [TASK] },
      members: { appDataBeforeRepair: OLD },
      keepError: 'No space left on device',
    });
    const { loadAppData, saveAppData } = await core();
    await saveAppData(await loadAppData());
    expect(host.calls('plugin:store|delete')).toEqual([]);
    expect(host.savedStores).toEqual([
      { appData: { ...DEFAULTS, tasks: [TASK] }, appDataBeforeRepair: OLD },
    ]);
  });

  it('keeps both when the current state needs a repair too', async () => {
    const damaged = { tasks: [TASK, 3] };
    const host = installFakeHost({ appData: damaged, members: { appDataBeforeRepair: OLD } });
    const { loadAppData, saveAppData } = await core();
    await saveAppData(await loadAppData());
    expect(host.keptFiles).toEqual([{ appDataBeforeRepair: OLD }, { appData: damaged }]);
    expect(host.savedStores).toEqual([{ appData: { ...DEFAULTS, tasks: [TASK] } }]);
  });
});

describe('saveAppData', () => {
  it('sets appData and saves the store', async () => {
    const host = installFakeHost();
    const { saveAppData, freshAppData } = await core();
    const data = { ...freshAppData(), scratchpad: 'hello' };
    await saveAppData(data);
    expect(host.saves).toEqual([data]);
  });

  it.each([
    { name: 'the store cannot be opened', loadError: 'no folder' },
    { name: 'the write fails', saveError: 'Permission denied (os error 13)' },
  ])('logs "Failed to save:" and resolves when $name', async ({ loadError, saveError }) => {
    installFakeHost({ loadError, saveError });
    const { saveAppData, freshAppData } = await core();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await expect(saveAppData(freshAppData())).resolves.toBeUndefined();
    expect(errors).toHaveBeenCalledWith('Failed to save:', loadError ?? saveError);
  });
});

describe('scheduleSave', () => {
  let saved: AppData[];
  const save = async (data: AppData) => {
    saved.push(data);
  };
  beforeEach(() => {
    saved = [];
    vi.useFakeTimers();
  });

  it('writes a burst once, 800 ms after its last change, with the last state', async () => {
    const { createSaveScheduler, freshAppData, SAVE_DEBOUNCE_MS } = await core();
    expect(SAVE_DEBOUNCE_MS).toBe(800);
    const scheduler = createSaveScheduler(save);
    const text = 'a sentence';
    for (let i = 1; i <= text.length; i++) {
      scheduler.scheduleSave({ ...freshAppData(), scratchpad: text.slice(0, i) });
      vi.advanceTimersByTime(500);
    }
    expect(saved).toEqual([]);
    vi.advanceTimersByTime(299);
    expect(saved).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(saved.map((data) => data.scratchpad)).toEqual([text]);
  });

  it('flushes a waiting save at once and leaves nothing for the timer', async () => {
    const { createSaveScheduler, freshAppData } = await core();
    const scheduler = createSaveScheduler(save);
    scheduler.scheduleSave({ ...freshAppData(), scratchpad: 'last words' });
    expect(scheduler.hasPendingSave()).toBe(true);
    await scheduler.flushPendingSave();
    expect(saved.map((data) => data.scratchpad)).toEqual(['last words']);
    expect(scheduler.hasPendingSave()).toBe(false);
    vi.advanceTimersByTime(5000);
    await scheduler.flushPendingSave();
    expect(saved).toHaveLength(1);
  });

  // An editor that passes its text on a moment after a key: a write due before then takes it.
  type Write = (scheduler: { flushPendingSave(): Promise<void> }) => unknown;
  it.each<[string, Write]>([
    ['the timer', () => vi.advanceTimersByTime(800)],
    ['a flush', (scheduler) => scheduler.flushPendingSave()],
  ])('hands pending edits over before a write by %s, and writes them along', async (_by, write) => {
    const { createSaveScheduler, freshAppData } = await core();
    let pendingText: string | null = null;
    const scheduler = createSaveScheduler(save, () => {
      if (pendingText === null) return;
      scheduler.scheduleSave({ ...freshAppData(), scratchpad: pendingText });
      pendingText = null;
    });
    scheduler.scheduleSave({ ...freshAppData(), scratchpad: 'typed' });
    pendingText = 'typed and the last key';
    await write(scheduler);
    expect(saved.map((data) => data.scratchpad)).toEqual(['typed and the last key']);
    expect(scheduler.hasPendingSave()).toBe(false);
    vi.advanceTimersByTime(5000);
    expect(saved).toHaveLength(1);
  });

  it('waits for a save that is already under way', async () => {
    const { createSaveScheduler, freshAppData } = await core();
    let finishWrite = () => undefined as void;
    const slowSave = (data: AppData) =>
      new Promise<void>((resolve) => {
        saved.push(data);
        finishWrite = resolve;
      });
    const scheduler = createSaveScheduler(slowSave);
    scheduler.scheduleSave(freshAppData());
    vi.advanceTimersByTime(800);
    let flushed = false;
    const flushing = scheduler.flushPendingSave().then(() => (flushed = true));
    await Promise.resolve();
    expect(flushed).toBe(false);
    finishWrite();
    await flushing;
    expect(saved).toHaveLength(1);
  });
});
