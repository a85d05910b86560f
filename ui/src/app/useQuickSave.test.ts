import { act, cleanup, renderHook, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AppData } from '../state/types';
import {
  CLIPBOARD_WATCH,
  QUICK_SAVE_PROGRESS,
  QUICK_SAVE_REQUESTED,
  progressFlash,
  quickSaveFlash,
  runQuickSave,
  takeWaitingPresses,
  useQuickSave,
} from './useQuickSave';

const data = (activeHolsterId: string | null): AppData => ({
  tasks: [],
  holsters: [{ id: 'h1', name: 'Shots', path: '/home/ann/Shots' }],
  scratchpad: '',
  activeHolsterId,
  sectionHeights: [30, 40, 30],
  fontSize: 13,
});

afterEach(() => {
  cleanup();
  delete window.__KELVARN_INTERNALS__;
  vi.useRealTimers();
});

describe('runQuickSave', () => {
  it('asks the host to save into the active holster with the default names, and shows its message', async () => {
    vi.useFakeTimers({ now: new Date(2026, 0, 2, 3, 4, 5) });
    // A host that cannot make names from templates: the date and time are used.
    const invoke = vi.fn((command: string) =>
      command === 'next_file_name'
        ? Promise.reject('unavailable')
        : Promise.resolve({
            kind: 'files',
            names: ['a.txt'],
            failures: ['b.txt: Permission denied (os error 13)'],
            message: 'Copied 1 file to Shots',
          }),
    );
    window.__KELVARN_INTERNALS__ = { invoke };
    const showFlash = vi.fn();
    await runQuickSave(data('h1'), showFlash);
    expect(invoke.mock.calls.filter(([command]) => command !== 'next_file_name')).toEqual([
      [
        'plugin:quick_save|save',
        {
          folderPath: '/home/ann/Shots',
          holsterName: 'Shots',
          imageName: 'screenshot-2026-01-02-030405',
          noteName: 'note-2026-01-02-030405',
        },
      ],
    ]);
    expect(showFlash.mock.calls).toEqual([
      ['Copied 1 file to Shots. Not copied: b.txt: Permission denied (os error 13)'],
    ]);
  });

  it("names the files from the holster's templates and saves images in its format", async () => {
    vi.useFakeTimers({ now: new Date(2026, 0, 2, 3, 4, 5) });
    const invoke = vi.fn((command: string, args: Record<string, unknown>) =>
      Promise.resolve(
        command === 'next_file_name'
          ? `${String(args.template).replace('{n}', '0042')}`
          : { kind: 'image', names: ['inv-0042.webp'], failures: [], message: 'Saved' },
      ),
    );
    window.__KELVARN_INTERNALS__ = { invoke };
    const holster = {
      id: 'h1',
      name: 'Shots',
      path: '/home/ann/Shots',
      imageNameTemplate: 'inv-{n}',
      noteNameTemplate: 'memo-{n}',
      counterWidth: 4,
      counterRestartsDaily: true,
      imageFormat: 'webp' as const,
      imageQuality: 55,
    };
    await runQuickSave({ ...data('h1'), holsters: [holster] }, vi.fn());
    const asked = invoke.mock.calls.filter(([command]) => command === 'next_file_name');
    expect(asked.map(([, args]) => args)).toEqual([
      {
        folderPath: '/home/ann/Shots',
        template: 'inv-{n}',
        localTime: '2026-01-02 03:04:05',
        counterWidth: 4,
        restartDaily: true,
      },
      {
        folderPath: '/home/ann/Shots',
        template: 'memo-{n}',
        localTime: '2026-01-02 03:04:05',
        counterWidth: 4,
        restartDaily: true,
      },
    ]);
    expect(invoke.mock.calls.filter(([command]) => command === 'plugin:quick_save|save')).toEqual([
      [
        'plugin:quick_save|save',
        {
          folderPath: '/home/ann/Shots',
          holsterName: 'Shots',
          imageName: 'inv-0042',
          noteName: 'memo-0042',
          imageFormat: 'webp',
          imageQuality: 55,
        },
      ],
    ]);
  });

  it('hands on the item the clipboard watch took, so the host saves that one', async () => {
    const invoke = vi.fn((command: string, _args?: Record<string, unknown>) =>
      Promise.resolve(
        command === 'next_file_name'
          ? 'screenshot-2026-01-02-030405'
          : { kind: 'image', names: ['a.png'], failures: [], message: 'Saved a.png to Shots' },
      ),
    );
    window.__KELVARN_INTERNALS__ = { invoke };
    const showFlash = vi.fn();
    await runQuickSave(data('h1'), showFlash, '7');
    const saves = invoke.mock.calls.filter(([command]) => command === 'plugin:quick_save|save');
    expect(saves).toHaveLength(1);
    expect(saves[0][1]).toMatchObject({ folderPath: '/home/ann/Shots', watched: '7' });
    expect(showFlash.mock.calls).toEqual([['Saved a.png to Shots']]);
  });

  it("shows the host's error text", async () => {
    window.__KELVARN_INTERNALS__ = { invoke: vi.fn().mockRejectedValue('The clipboard holds nothing to save') };
    const showFlash = vi.fn();
    await runQuickSave(data('h1'), showFlash);
    expect(showFlash.mock.calls).toEqual([['Error: The clipboard holds nothing to save']]);
  });

  it.each([
    ['a press', undefined, [['plugin:quick_save|no_holster', {}]]],
    ['a copy the watch took', '3', []],
  ])(
    'without an active holster %s saves nothing, and only a press has the desktop told',
    async (_what, watched, asked) => {
      const invoke = vi.fn().mockResolvedValue(null);
      window.__KELVARN_INTERNALS__ = { invoke };
      const showFlash = vi.fn();
      await runQuickSave(data(null), showFlash, watched);
      expect(invoke.mock.calls).toEqual(asked);
      expect(showFlash.mock.calls).toEqual([['Error: No active holster']]);
    },
  );

  it('without an active holster, a host that cannot tell the desktop changes nothing', async () => {
    window.__KELVARN_INTERNALS__ = { invoke: vi.fn().mockRejectedValue('no such operation') };
    const showFlash = vi.fn();
    await runQuickSave(data(null), showFlash);
    expect(showFlash.mock.calls).toEqual([['Error: No active holster']]);
  });
});

describe('takeWaitingPresses', () => {
  it('saves once for every press the host kept before the page listened', async () => {
    const invoke = vi.fn((command: string) =>
      Promise.resolve(
        command === 'plugin:quick_save|listen'
          ? { waiting: 2, watching: false }
          : { kind: 'image', names: ['a.png'], failures: [], message: 'Saved a.png to Shots' },
      ),
    );
    window.__KELVARN_INTERNALS__ = { invoke };
    const showFlash = vi.fn();
    await takeWaitingPresses({ current: data('h1') }, showFlash);
    expect(
      invoke.mock.calls.map(([command]) => command).filter((c) => c !== 'next_file_name'),
    ).toEqual(['plugin:quick_save|listen', 'plugin:quick_save|save', 'plugin:quick_save|save']);
    expect(showFlash).toHaveBeenCalledTimes(2);
  });

  it('saves each item the watch took before the page listened, oldest first, after the presses', async () => {
    const invoke = vi.fn((command: string, _args?: unknown) =>
      Promise.resolve(
        command === 'plugin:quick_save|listen'
          ? { waiting: 1, watching: true, watched: ['3', '4'] }
          : { kind: 'image', names: ['a.png'], failures: [], message: 'Saved a.png to Shots' },
      ),
    );
    window.__KELVARN_INTERNALS__ = { invoke };
    const showFlash = vi.fn();
    expect(await takeWaitingPresses({ current: data('h1') }, showFlash)).toBe(true);
    const saves = invoke.mock.calls
      .filter(([command]) => command === 'plugin:quick_save|save')
      .map(([, args]) => (args as { watched?: string } | undefined)?.watched);
    expect(saves).toEqual([undefined, '3', '4']);
    expect(showFlash).toHaveBeenCalledTimes(3);
  });

  it.each([true, false])('answers whether the clipboard watch is on (%s)', async (watching) => {
    window.__KELVARN_INTERNALS__ = { invoke: vi.fn().mockResolvedValue({ waiting: 0, watching }) };
    expect(await takeWaitingPresses({ current: data('h1') }, vi.fn())).toBe(watching);
  });

  it('with no press waiting nothing is saved', async () => {
    const invoke = vi.fn().mockResolvedValue({ waiting: 0, watching: false });
    window.__KELVARN_INTERNALS__ = { invoke };
    const showFlash = vi.fn();
    await takeWaitingPresses({ current: data('h1') }, showFlash);
    expect(invoke.mock.calls.map(([command]) => command)).toEqual(['plugin:quick_save|listen']);
    expect(showFlash).not.toHaveBeenCalled();
  });
});

describe('useQuickSave', () => {
  const saved = { kind: 'image', names: ['a.png'], failures: [], message: 'Saved a.png to Shots' };

  function hostAnswering(watching: boolean) {
    const invoke = vi.fn((command: string) =>
      Promise.resolve(command === 'plugin:quick_save|listen' ? { waiting: 0, watching } : saved),
    );
    window.__KELVARN_INTERNALS__ = { invoke };
    return invoke;
  }

  it('follows the clipboard watch from the first answer and each change the host tells', async () => {
    hostAnswering(true);
    const { result } = renderHook(() => useQuickSave(true, { current: data('h1') }, vi.fn()));
    await waitFor(() => expect(result.current).toBe(true));
    act(() => {
      window.dispatchEvent(new CustomEvent(CLIPBOARD_WATCH, { detail: { watching: false } }));
    });
    expect(result.current).toBe(false);
    act(() => {
      window.dispatchEvent(new CustomEvent(CLIPBOARD_WATCH, { detail: { watching: true } }));
    });
    expect(result.current).toBe(true);
  });

  it('saves what the watch took by its number, and a shortcut press by a fresh read', async () => {
    const invoke = hostAnswering(false);
    const showFlash = vi.fn();
    renderHook(() => useQuickSave(true, { current: data('h1') }, showFlash));
    await waitFor(() => expect(invoke.mock.calls.map(([command]) => command)).toContain('plugin:quick_save|listen'));
    window.dispatchEvent(new CustomEvent(QUICK_SAVE_REQUESTED, { detail: { watched: '3' } }));
    window.dispatchEvent(new CustomEvent(QUICK_SAVE_REQUESTED, { detail: null }));
    await waitFor(() => expect(showFlash).toHaveBeenCalledTimes(2));
    const saves = invoke.mock.calls.filter(([command]) => command === 'plugin:quick_save|save');
    expect(saves.map((call) => (call as unknown[])[1] as Record<string, unknown>).map((args) => args.watched)).toEqual([
      '3',
      undefined,
    ]);
  });
});

describe('copy progress', () => {
  it('offers a Cancel that stops that copy, and shows no more of its progress after it', async () => {
    const invoke = vi.fn((command: string) =>
      Promise.resolve(command === 'plugin:quick_save|listen' ? { waiting: 0, watching: false } : null),
    );
    window.__KELVARN_INTERNALS__ = { invoke };
    const showFlash = vi.fn();
    renderHook(() => useQuickSave(true, { current: data('h1') }, showFlash));
    const progress = (copy: number, bytesDone: number) =>
      window.dispatchEvent(
        new CustomEvent(QUICK_SAVE_PROGRESS, { detail: { copy, bytesDone, bytesTotal: 200 } }),
      );
    progress(7, 100);
    expect(showFlash).toHaveBeenCalledTimes(1);
    const [text, options] = showFlash.mock.calls[0] as [string, { action: { label: string; run(): void } }];
    expect(text).toBe('Copying... 50%');
    expect(options.action.label).toBe('Cancel');
    options.action.run();
    await waitFor(() =>
      expect(invoke.mock.calls.filter(([command]) => command === 'plugin:quick_save|cancel')).toEqual([
        ['plugin:quick_save|cancel', { copy: 7 }],
      ]),
    );
    progress(7, 150);
    progress(8, 20);
    expect(showFlash.mock.calls.map(([shown]) => shown)).toEqual(['Copying... 50%', 'Copying... 10%']);
  });
});

describe('flash texts', () => {
  it.each([
    [{ bytesDone: 0, bytesTotal: 200 }, 'Copying... 0%'],
    [{ bytesDone: 99, bytesTotal: 200 }, 'Copying... 49%'],
    [{ bytesDone: 200, bytesTotal: 200 }, 'Copying... 100%'],
    [{ bytesDone: 5, bytesTotal: 0 }, 'Copying... 0%'],
  ])('progress %o reads %s', (progress, text) => {
    expect(progressFlash(progress)).toBe(text);
  });

  it('a save with nothing left out is the message alone', () => {
    expect(quickSaveFlash('Saved a.png to Shots', [])).toBe('Saved a.png to Shots');
  });
});
