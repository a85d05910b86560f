import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useLayoutEffect, useState } from 'preact/hooks';
import type { Holster } from '../state/types';
import { AppRoot } from './AppRoot';
import { installFakeHost, removeFakeHost } from './testing/fakeHost';
import type { FakeHost, FakeHostOptions } from './testing/fakeHost';

// The host's answer to Ctrl+V for a clipboard that holds an image, which it keeps under `id`.
const pastedImage = (png: string, id = 1) => ({ kind: 'image', id, png });

// The three panels of the other sections are replaced by stubs that speak their agreed props.
vi.mock('../components/HolsterList/HolsterList', () => ({
  HolsterList(props: {
    holsters: Holster[];
    activeHolsterId: string | null;
    onHolstersChange(holsters: Holster[]): void;
    onActiveChange(id: string | null): void;
    onError(text: string): void;
    onRemoved?(holster: Holster, index: number, wasActive: boolean): void;
    folderCheck?: number;
  }) {
    const removeFirst = () => {
      const [first, ...rest] = props.holsters;
      const wasActive = props.activeHolsterId === first.id;
      props.onHolstersChange(rest);
      if (wasActive) props.onActiveChange(null);
      props.onRemoved?.(first, 0, wasActive);
    };
    const link = () => {
      props.onHolstersChange([...props.holsters, { id: 'new', name: 'New', path: '/new' }]);
      props.onActiveChange('new');
    };
    return (
      <div>
        <span data-testid="active">{String(props.activeHolsterId)}</span>
        <span data-testid="folder-check">{String(props.folderCheck)}</span>
        <button onClick={link}>link</button>
        <button onClick={removeFirst}>remove first</button>
        <button onClick={() => props.onActiveChange(null)}>deactivate</button>
        <button onClick={() => props.onError('A folder name cannot contain / or \\')}>
          refuse name
        </button>
      </div>
    );
  },
}));

vi.mock('../components/Scratchpad/Scratchpad', () => ({
  Scratchpad(props: {
    text: string;
    onTextChange(text: string): void;
    onSave(): void;
    onPasteWithoutText?(): void;
  }) {
    return (
      <div>
        <textarea
          aria-label="Scratchpad"
          value={props.text}
          onInput={(event) => props.onTextChange(event.currentTarget.value)}
        />
        <button onClick={props.onSave}>save note</button>
        <button onClick={() => props.onPasteWithoutText?.()}>paste without text</button>
      </div>
    );
  },
}));

vi.mock('../components/SaveDialog/SaveDialog', () => ({
  SaveDialog(props: {
    mode: string;
    holsterName: string | null;
    conflict: { name: string; file: string; canTrash: boolean } | null;
    problem: string | null;
    takeTyped?(): { text: string; enter: boolean; escape: boolean } | null;
    onConfirm(name: string, onExisting?: string): void;
    onCancel(): void;
  }) {
    // As the dialog does: the keys typed before it came are taken as it comes up.
    const [typed] = useState(() => props.takeTyped?.() ?? null);
    useLayoutEffect(() => {
      if (typed?.escape) props.onCancel();
    }, []);
    const answer = (onExisting?: string) => (event: { currentTarget: HTMLElement }) => {
      const input = event.currentTarget.parentElement!.querySelector('input')!;
      props.onConfirm(input.value.trim(), onExisting);
    };
    return (
      <div
        data-testid="dialog"
        data-mode={props.mode}
        data-holster={String(props.holsterName)}
        data-typed={JSON.stringify(typed)}
      >
        <input aria-label="File name" />
        {props.conflict && (
          <p role="alert">{`${props.conflict.file} ${props.conflict.canTrash ? 'trash' : 'delete'}`}</p>
        )}
        {props.problem && <p data-testid="problem">{props.problem}</p>}
        <button onClick={answer()}>Save</button>
        <button onClick={answer('keepBoth')}>Keep both</button>
        <button onClick={answer('replace')}>Replace</button>
        <button onClick={props.onCancel}>Cancel</button>
      </div>
    );
  },
}));

const SHOTS = { id: 'h1', name: 'Shots', path: '/home/me/Shots' };
const stored = (extra: object = {}) => ({
  holsters: [SHOTS],
  activeHolsterId: 'h1',
  scratchpad: '  note body \n',
  ...extra,
});

let host: FakeHost;

// Lets pending replies and the renders they cause run.
async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function start(options: FakeHostOptions = { appData: stored() }) {
  host = installFakeHost(options);
  const view = render(<AppRoot />);
  await settle();
  return view;
}

const tick = (ms: number) =>
  act(() => {
    vi.advanceTimersByTime(ms);
  });

const dialog = () => screen.queryByTestId('dialog');
const problem = () => screen.queryByTestId('problem')?.textContent ?? null;
const flash = () => document.querySelector('.flash-message');
const ctrlV = (init: KeyboardEventInit = {}) =>
  fireEvent.keyDown(window, { key: 'v', ctrlKey: true, ...init });

async function confirmName(name: string) {
  fireEvent.input(screen.getByLabelText('File name'), { target: { value: name } });
  fireEvent.click(screen.getByText('Save'));
  await settle();
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  removeFakeHost();
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.documentElement.style.fontSize = '';
});

describe('loading', () => {
  it('shows only "Loading..." until the state has arrived', async () => {
    let answer: (value: unknown) => void = () => undefined;
    host = installFakeHost();
    const invoke = host.invoke.getMockImplementation()!;
    host.invoke.mockImplementation((command, args) =>
      command === 'plugin:store|get' && args.key === 'appData'
        ? new Promise((resolve) => (answer = resolve))
        : invoke(command, args),
    );
    render(<AppRoot />);
    await settle();
    expect(screen.getByText('Loading...')).toBeTruthy();
    expect(screen.queryByTitle('Close')).toBeNull();
    answer({ fontSize: 16 });
    await settle();
    expect(screen.queryByText('Loading...')).toBeNull();
    expect(screen.getByTitle('Close')).toBeTruthy();
    expect(document.documentElement.style.fontSize).toBe('16px');
    expect(host.saves).toEqual([]);
  });

  it('shows the valid tasks of a damaged file and keeps its original aside', async () => {
    const damaged = stored({
      tasks: [
        { id: 't1', text: 'Buy milk', done: false },
        { id: 't2', text: 42, done: false },
        { id: 't3', text: 'Call Ana', done: true },
      ],
    });
    await start({ appData: damaged });
    expect(screen.getByText('Buy milk')).toBeTruthy();
    expect(screen.getByText('Call Ana')).toBeTruthy();
    expect(screen.queryByText('42')).toBeNull();
    expect(host.keptFiles).toEqual([{ appData: damaged }]);
    expect(host.calls('plugin:store|set')).toEqual([]);
  });

  it('keeps nothing aside for a clean file', async () => {
    await start({ appData: stored({ tasks: [{ id: 't1', text: 'Buy milk', done: false }] }) });
    expect(screen.getByText('Buy milk')).toBeTruthy();
    fireEvent.click(screen.getByText('deactivate'));
    await tick(800);
    await settle();
    expect(host.saves).toHaveLength(1);
    expect(host.calls('plugin:store|set').map(({ key }) => key)).toEqual(['appData']);
  });

  it('applies a new text size at once and saves it', async () => {
    await start();
    expect(document.documentElement.style.fontSize).toBe('13px');
    fireEvent.click(screen.getByTitle('Settings'));
    fireEvent.click(screen.getByTitle('Increase text size'));
    expect(document.documentElement.style.fontSize).toBe('14px');
    await tick(800);
    await settle();
    expect(host.saves).toMatchObject([{ fontSize: 14 }]);
  });
});

describe('updates and saving', () => {
  it('keeps both changes of one action and saves them together once', async () => {
    await start({ appData: stored({ activeHolsterId: null, custom: 'kept' }) });
    fireEvent.click(screen.getByText('link'));
    expect(screen.getByTestId('active').textContent).toBe('new');
    await tick(799);
    expect(host.saves).toEqual([]);
    await tick(1);
    await settle();
    expect(host.saves).toHaveLength(1);
    expect(host.saves[0]).toMatchObject({
      activeHolsterId: 'new',
      holsters: [SHOTS, { id: 'new', name: 'New', path: '/new' }],
      custom: 'kept',
    });
  });

  it('writes a typing burst once, 800 ms after the last key', async () => {
    await start();
    const area = screen.getByLabelText('Scratchpad');
    for (const text of ['h', 'he', 'hel', 'hell', 'hello']) {
      fireEvent.input(area, { target: { value: text } });
      await tick(300);
    }
    await tick(499);
    await settle();
    expect(host.saves).toEqual([]);
    await tick(1);
    await settle();
    expect(host.saves).toMatchObject([{ scratchpad: 'hello' }]);
  });

  it('writes a pending save when the window is asked to close', async () => {
    await start();
    fireEvent.input(screen.getByLabelText('Scratchpad'), { target: { value: 'last words' } });
    await act(() => host.requestClose());
    expect(host.saves).toMatchObject([{ scratchpad: 'last words' }]);
    await tick(2000);
    await settle();
    expect(host.saves).toHaveLength(1);
  });

  it('does not save on close when nothing is pending', async () => {
    await start();
    await act(() => host.requestClose());
    expect(host.saves).toEqual([]);
  });

  it('leaves the close button\'s save to the close hook, which saves once', async () => {
    await start();
    let savedBeforeClose: unknown[] | null = null;
    host.commands.close_window = () => {
      savedBeforeClose = [...host.saves];
      return host.requestClose();
    };
    fireEvent.input(screen.getByLabelText('Scratchpad'), { target: { value: 'typed' } });
    fireEvent.click(screen.getByTitle('Close'));
    await settle();
    expect(host.calls('close_window')).toHaveLength(1);
    // Saved by the close itself, not at the click: keys may still be on their way then.
    expect(savedBeforeClose).toEqual([]);
    expect(host.saves).toMatchObject([{ scratchpad: 'typed' }]);
    await tick(2000);
    await settle();
    expect(host.saves).toHaveLength(1);
  });

  it('waits for the host\'s key behind the typed keys before it commits and saves', async () => {
    await start();
    const seen: string[] = [];
    document.addEventListener('keydown', (event) => seen.push(event.key));
    fireEvent.input(screen.getByLabelText('Add task'), { target: { value: 'hello last' } });
    let closed = false;
    void host.requestClose({ keysFence: 'F35' }).then(() => (closed = true));
    await settle();
    expect(host.saves).toEqual([]);
    // A key typed before the close arrives after it.
    fireEvent.keyDown(document.body, { key: 's' });
    fireEvent.input(screen.getByLabelText('Add task'), { target: { value: 'hello last words' } });
    await settle();
    expect(closed).toBe(false);
    fireEvent.keyDown(window, { key: 'F35' });
    await settle();
    await settle();
    expect(closed).toBe(true);
    expect(host.saves).toMatchObject([{ tasks: [{ text: 'hello last words' }] }]);
    // The host's key is the page's own business.
    expect(seen).toEqual(['s']);
  });

  it('closes all the same when the host\'s key never comes', async () => {
    await start();
    fireEvent.input(screen.getByLabelText('Add task'), { target: { value: 'typed' } });
    let closed = false;
    void host.requestClose({ keysFence: 'F35' }).then(() => (closed = true));
    await tick(999);
    await settle();
    expect(closed).toBe(false);
    expect(host.saves).toEqual([]);
    await tick(1);
    await settle();
    await settle();
    expect(closed).toBe(true);
    expect(host.saves).toMatchObject([{ tasks: [{ text: 'typed' }] }]);
  });
});

describe('sections', () => {
  it('follows a handle drag anywhere in the window until the button is released', async () => {
    const view = await start();
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({
      height: 400,
    } as DOMRect);
    const area = view.container.querySelector('.app-sections')!;
    const bases = () =>
      Array.from(area.querySelectorAll<HTMLElement>('.app-section')).map((s) => s.style.flex);
    expect(bases()).toEqual(['0 1 25%', '0 1 50%', '0 1 25%']);
    const [first] = area.querySelectorAll('.section-handle');
    fireEvent.mouseDown(first, { button: 0, clientY: 100 });
    expect(area.classList.contains('is-resizing')).toBe(true);
    fireEvent.mouseMove(window, { clientY: 140 });
    expect(bases()).toEqual(['0 1 35%', '0 1 40%', '0 1 25%']);
    fireEvent.mouseMove(document.body, { clientY: 100 });
    expect(bases()).toEqual(['0 1 25%', '0 1 50%', '0 1 25%']);
    fireEvent.mouseMove(window, { clientY: 60 });
    fireEvent.mouseUp(document.body);
    expect(area.classList.contains('is-resizing')).toBe(false);
    fireEvent.mouseMove(window, { clientY: 300 });
    expect(bases()).toEqual(['0 1 15%', '0 1 60%', '0 1 25%']);
    await tick(800);
    await settle();
    expect(host.saves).toMatchObject([{ sectionHeights: [15, 60, 25] }]);
  });
});

describe('paste key', () => {
  it('opens the image dialog when the clipboard holds an image', async () => {
    await start({ appData: stored(), commands: { 'plugin:paste|read': () => pastedImage('iVBORw0KGgo=') } });
    ctrlV();
    await settle();
    expect(dialog()?.dataset.mode).toBe('image');
    expect(dialog()?.dataset.holster).toBe('Shots');
  });

  it.each([
    ['a null reply', { 'plugin:paste|read': () => null }, 'The clipboard holds nothing to save'],
    ['an empty reply', { 'plugin:paste|read': () => pastedImage('') }, 'The clipboard holds nothing to save'],
    [
      'a damaged image',
      { 'plugin:paste|read': () => Promise.reject('The clipboard image is damaged') },
      'The clipboard image is damaged',
    ],
    [
      'an image too large',
      { 'plugin:paste|read': () => Promise.reject('The clipboard image is too large') },
      'The clipboard image is too large',
    ],
  ])('says why nothing was taken after %s', async (_name, commands, said) => {
    await start({ appData: stored(), commands });
    ctrlV();
    await settle();
    expect(host.calls('plugin:paste|read')).toHaveLength(1);
    expect(dialog()).toBeNull();
    expect(flash()?.textContent).toBe(said);
  });

  it.each([
    ['Shift held', stored(), { shiftKey: true, key: 'V' }, false],
    ['no active holster', stored({ activeHolsterId: null }), {}, false],
    ['an active id not in the list', stored({ activeHolsterId: 'gone' }), {}, false],
    ['the focus in the scratchpad', stored(), {}, true],
  ])('does not read the clipboard with %s', async (_name, appData, init, focusField) => {
    await start({ appData, commands: { 'plugin:paste|read': () => pastedImage('iVBORw0KGgo=') } });
    if (focusField) screen.getByLabelText('Scratchpad').focus();
    ctrlV(init);
    await settle();
    expect(host.calls('plugin:paste|read')).toEqual([]);
    expect(dialog()).toBeNull();
  });
});

describe('paste key with files and text', () => {
  const COPIED = {
    kind: 'files',
    id: 7,
    files: [
      { name: 'a.txt', isFolder: false },
      { name: 'pics', isFolder: true },
    ],
  };
  const COUNTED = {
    files: [
      { bytes: 1234, complete: true },
      { bytes: 5_000_000, complete: true },
    ],
    totalBytes: 5_001_234,
    complete: true,
  };
  const copyDialog = () => screen.queryByRole('dialog', { name: 'Copy files' });

  async function pasteFiles(commands: FakeHostOptions['commands'] = {}) {
    await start({
      appData: stored(),
      commands: {
        'plugin:paste|read': () => COPIED,
        'plugin:paste|count': () => COUNTED,
        ...commands,
      },
    });
    ctrlV();
    await settle();
  }

  it('asks before copying files, naming them with their count and size together', async () => {
    await pasteFiles();
    expect(copyDialog()).not.toBeNull();
    expect(screen.getByText('a.txt')).toBeTruthy();
    expect(screen.getByText('pics')).toBeTruthy();
    expect(screen.getByText('1 file, 1 folder · 5.0 MB')).toBeTruthy();
    expect(host.calls('plugin:paste|count')).toEqual([{ id: 7 }]);
    expect(host.calls('plugin:paste|save')).toEqual([]);
    expect(dialog()).toBeNull();
  });

  it('shows the files at once and their sizes once counted; Copy need not wait', async () => {
    let count: (counted: typeof COUNTED) => void = () => undefined;
    await pasteFiles({
      'plugin:paste|count': () =>
        new Promise((resolve) => {
          count = resolve;
        }),
      'plugin:paste|save': () => ({
        kind: 'files',
        names: ['a (2).txt', 'pics'],
        failures: [],
        message: 'Copied 1 file and 1 folder to Shots',
      }),
    });
    expect(screen.getByText('1 file, 1 folder · Counting…')).toBeTruthy();
    expect(screen.queryByText('1.2 KB')).toBeNull();
    count(COUNTED);
    await settle();
    expect(screen.getByText('1 file, 1 folder · 5.0 MB')).toBeTruthy();
    expect(screen.getByText('1.2 KB')).toBeTruthy();

    // The next paste is copied before its count comes, which then shows nowhere.
    fireEvent.click(screen.getByText('Cancel'));
    ctrlV();
    await settle();
    expect(screen.getByText('1 file, 1 folder · Counting…')).toBeTruthy();
    fireEvent.click(screen.getByText('Copy'));
    await settle();
    expect(host.calls('plugin:paste|save')).toMatchObject([{ id: 7 }]);
    expect(flash()?.textContent).toBe('Copied 1 file and 1 folder to Shots');
    count(COUNTED);
    await settle();
    expect(copyDialog()).toBeNull();
  });

  it('says what could not be counted once the host has let the files go', async () => {
    await pasteFiles({ 'plugin:paste|count': () => Promise.reject('That item is gone') });
    expect(screen.getByText('1 file, 1 folder · not counted')).toBeTruthy();
  });

  it('drags the one copied file out by the number the host answered with', async () => {
    await pasteFiles({
      'plugin:paste|save': () => ({
        kind: 'files',
        names: ['caf\uFFFD.txt'],
        failures: [],
        message: 'Copied 1 file to Shots',
        file: 12,
      }),
      'plugin:paste|drag_file': () => null,
    });
    fireEvent.click(screen.getByText('Copy'));
    await settle();
    const message = flash() as HTMLElement;
    fireEvent.mouseDown(message, { button: 0, clientX: 20, clientY: 20 });
    fireEvent.mouseMove(window, { buttons: 1, clientX: 40, clientY: 30 });
    await settle();
    expect(host.calls('plugin:paste|drag_file')).toEqual([{ saved: 12 }]);
  });

  it('copies into the active holster on Copy and says what was copied', async () => {
    await pasteFiles({
      'plugin:paste|save': () => ({
        kind: 'files',
        names: ['a (2).txt', 'pics'],
        failures: [],
        message: 'Copied 2 files to Shots',
      }),
    });
    fireEvent.click(screen.getByText('Copy'));
    await settle();
    expect(host.calls('plugin:paste|save')).toMatchObject([
      { id: 7, folderPath: '/home/me/Shots', holsterName: 'Shots' },
    ]);
    expect(copyDialog()).toBeNull();
    expect(flash()?.textContent).toBe('Copied 2 files to Shots');
    expect(host.calls('plugin:paste|forget')).toEqual([]);
  });

  it('lets the held files go on Cancel and on Escape, copying nothing', async () => {
    await pasteFiles();
    fireEvent.click(screen.getByText('Cancel'));
    await settle();
    expect(copyDialog()).toBeNull();
    ctrlV();
    await settle();
    fireEvent.keyDown(screen.getByText('Copy'), { key: 'Escape' });
    await settle();
    expect(host.calls('plugin:paste|forget')).toEqual([{ id: 7 }, { id: 7 }]);
    expect(host.calls('plugin:paste|save')).toEqual([]);
  });

  it('asks to move files that were cut, and moves them on Move', async () => {
    await pasteFiles({
      'plugin:paste|read': () => ({ ...COPIED, cut: true }),
      'plugin:paste|save': () => ({
        kind: 'files',
        names: ['a.txt', 'pics'],
        failures: [],
        message: 'Moved 2 files to Shots',
      }),
    });
    expect(screen.queryByRole('dialog', { name: 'Move files' })).not.toBeNull();
    expect(screen.queryByText('Copy')).toBeNull();
    fireEvent.click(screen.getByText('Move'));
    await settle();
    expect(host.calls('plugin:paste|save')).toMatchObject([{ id: 7 }]);
    expect(flash()?.textContent).toBe('Moved 2 files to Shots');
  });

  it('shows a failed copy as an error', async () => {
    await pasteFiles({ 'plugin:paste|save': () => Promise.reject('Nothing could be copied:\na.txt: gone') });
    fireEvent.click(screen.getByText('Copy'));
    await settle();
    expect(flash()?.textContent).toBe('Error: Nothing could be copied:\na.txt: gone');
  });

  it('does not read the clipboard again while it asks', async () => {
    await pasteFiles();
    ctrlV();
    await settle();
    expect(host.calls('plugin:paste|read')).toHaveLength(1);
  });

  it('opens the note dialog with the pasted text, leaving the scratchpad as it was', async () => {
    await start({
      appData: stored(),
      commands: {
        'plugin:paste|read': () => ({ kind: 'text', text: '  copied text\n' }),
        save_text_exclusive: (args: Record<string, unknown>) => ({ saved: `${String(args.filename)}.txt` }),
      },
    });
    ctrlV();
    await settle();
    expect(dialog()?.dataset.mode).toBe('text');
    await confirmName('pasted');
    expect(host.calls('save_text_exclusive')).toEqual([
      { folderPath: '/home/me/Shots', filename: 'pasted', content: '  copied text\n', onExisting: 'ask' },
    ]);
    expect(flash()?.textContent).toBe('Saved pasted.txt to Shots');
    await tick(1000);
    expect(screen.getByLabelText('Scratchpad')).toHaveProperty('value', '  note body \n');
    expect(host.saves.every((saved) => (saved as { scratchpad: string }).scratchpad === '  note body \n')).toBe(true);
  });

  it('opens no dialog for text of white space only, and says there is nothing', async () => {
    await start({ appData: stored(), commands: { 'plugin:paste|read': () => ({ kind: 'text', text: ' \n ' }) } });
    ctrlV();
    await settle();
    expect(dialog()).toBeNull();
    expect(flash()?.textContent).toBe('The clipboard holds nothing to save');
  });
});

// The host's answer to a save under a free name: the name with its extension.
const savedAs =
  (extension: string) =>
  (args: Record<string, unknown>) => {
    const name = String(args.filename);
    return { saved: name.toLowerCase().endsWith(extension) ? name : name + extension };
  };

describe('confirm steps', () => {
  async function openImageDialog(saveImage: (args: Record<string, unknown>) => unknown) {
    await start({
      appData: stored(),
      commands: { 'plugin:paste|read': () => pastedImage('aW1hZ2U=', 4), 'plugin:paste|save_image': saveImage },
    });
    ctrlV();
    await settle();
  }

  it.each([
    ['shot', 'Saved shot.png to Shots'],
    ['shot.PNG', 'Saved shot.PNG to Shots'],
    ['  spaced  ', 'Saved spaced.png to Shots'],
  ])('saves the image named %j and reports it', async (name, message) => {
    await openImageDialog(savedAs('.png'));
    await confirmName(name);
    // The image goes by the number the host holds it under, never back as text.
    expect(host.calls('plugin:paste|save_image')).toEqual([
      {
        id: 4,
        folderPath: '/home/me/Shots',
        filename: name.trim(),
        onExisting: 'ask',
        format: 'png',
        quality: 90,
      },
    ]);
    expect(host.calls('plugin:paste|forget')).toEqual([]);
    expect(flash()?.textContent).toBe(message);
    expect(dialog()).toBeNull();
  });

  it('offers the saved file to be dragged out from its message, which stays while pointed at', async () => {
    await openImageDialog(savedAs('.png'));
    host.commands['plugin:paste|drag_file'] = () => null;
    await confirmName('shot');
    const message = flash() as HTMLElement;
    fireEvent.mouseEnter(message);
    await tick(5000);
    expect(flash()?.textContent).toBe('Saved shot.png to Shots');
    fireEvent.mouseDown(message, { button: 0, clientX: 20, clientY: 20 });
    fireEvent.mouseMove(window, { buttons: 1, clientX: 40, clientY: 30 });
    await settle();
    expect(host.calls('plugin:paste|drag_file')).toEqual([{ path: '/home/me/Shots/shot.png' }]);
    fireEvent.mouseLeave(message);
    await tick(2000);
    expect(flash()).toBeNull();
  });

  it.each([
    [
      'Cancel',
      savedAs('.png'),
      async () => {
        fireEvent.click(screen.getByText('Cancel'));
        await settle();
      },
    ],
    [
      'Cancel after a failed save',
      () => Promise.reject('Write failed: disk full'),
      async () => {
        await confirmName('shot');
        expect(dialog()).not.toBeNull();
        expect(host.calls('plugin:paste|forget')).toEqual([]);
        fireEvent.click(screen.getByText('Cancel'));
        await settle();
      },
    ],
    [
      'Cancel after the question',
      () => ({ exists: true, canTrash: true }),
      async () => {
        await confirmName('shot');
        expect(screen.getByRole('alert').textContent).toBe('shot.png trash');
        expect(host.calls('plugin:paste|forget')).toEqual([]);
        fireEvent.click(screen.getByText('Cancel'));
        await settle();
      },
    ],
  ])('lets the host let the pasted image go when the dialog ends with %s', async (_how, saveImage, end) => {
    await openImageDialog(saveImage);
    expect(host.calls('plugin:paste|forget')).toEqual([]);
    await end();
    expect(dialog()).toBeNull();
    expect(host.calls('plugin:paste|forget')).toEqual([{ id: 4 }]);
  });

  it('saves the scratchpad untrimmed as a note', async () => {
    await start({ appData: stored(), commands: { save_text_exclusive: savedAs('.txt') } });
    fireEvent.click(screen.getByText('save note'));
    // The dialog comes up once the holster's name for the note is known.
    await waitFor(() => expect(dialog()?.dataset.mode).toBe('text'));
    await confirmName('report.TXT');
    expect(host.calls('save_text_exclusive')).toEqual([
      {
        folderPath: '/home/me/Shots',
        filename: 'report.TXT',
        content: '  note body \n',
        onExisting: 'ask',
      },
    ]);
    expect(flash()?.textContent).toBe('Saved report.TXT to Shots');
  });

  it.each([
    ['no active holster', stored({ activeHolsterId: null })],
    ['white space only', stored({ scratchpad: ' \n\t ' })],
  ])('does not start a note save with %s', async (_name, appData) => {
    await start({ appData });
    fireEvent.click(screen.getByText('save note'));
    expect(dialog()).toBeNull();
  });

  it.each([
    ['a name too long', 'The name is too long: at most 255 bytes. Write failed: File name too long (os error 36)'],
    ['a name with a separator', 'Write failed: the file name must not contain a path separator'],
    ['a folder removed meanwhile', 'The folder Shots no longer exists. Write failed: No such file or directory (os error 2)'],
  ])('keeps the dialog and its image after a failure for %s, saying why, and saves on another try', async (_case, text) => {
    const answers: Array<() => unknown> = [() => Promise.reject(text), () => ({ saved: 'fixed.png' })];
    await openImageDialog(() => answers.shift()!());
    await confirmName('bad');
    expect(dialog()).not.toBeNull();
    expect(problem()).toBe(text);
    expect(flash()).toBeNull();
    expect(host.calls('plugin:paste|forget')).toEqual([]);
    await confirmName('fixed');
    expect(host.calls('plugin:paste|save_image').map((args) => [args.id, args.filename])).toEqual([
      [4, 'bad'],
      [4, 'fixed'],
    ]);
    expect(dialog()).toBeNull();
    expect(flash()?.textContent).toBe('Saved fixed.png to Shots');
    expect(host.calls('plugin:paste|forget')).toEqual([]);
  });

  it.each([
    ['gone', false, 'The folder Shots no longer exists', '1'],
    ['there', true, null, '0'],
    ['not to be probed', () => Promise.reject('cannot ask'), null, '0'],
  ])('says at once when the dialog comes up that the folder is %s', async (_case, exists, said, checks) => {
    await start({
      appData: stored(),
      commands: {
        'plugin:paste|read': () => pastedImage('aW1hZ2U=', 4),
        path_exists: typeof exists === 'function' ? exists : () => exists,
      },
    });
    ctrlV();
    await settle();
    expect(dialog()).not.toBeNull();
    expect(host.calls('path_exists')).toContainEqual({ path: '/home/me/Shots' });
    expect(problem()).toBe(said);
    // The holster list looks at the folders again, so the row is marked as well.
    expect(screen.getByTestId('folder-check').textContent).toBe(checks);
  });

  it('shows a failure whose dialog was closed meanwhile as an error message', async () => {
    let fail = () => undefined as void;
    await openImageDialog(() => new Promise((_resolve, reject) => (fail = () => reject('Write failed: disk full'))));
    await confirmName('shot');
    fireEvent.click(screen.getByText('Cancel'));
    fail();
    await settle();
    expect(dialog()).toBeNull();
    expect(flash()?.textContent).toBe('Error: Write failed: disk full');
  });

  it('does nothing and keeps the dialog while no holster is active', async () => {
    await openImageDialog(() => null);
    fireEvent.click(screen.getByText('deactivate'));
    await confirmName('shot');
    expect(host.calls('plugin:paste|save_image')).toEqual([]);
    expect(dialog()).not.toBeNull();
  });

  it('ignores a second Save while the first is in flight, and takes one again after a failure', async () => {
    const replies: Array<(failure?: string) => void> = [];
    await openImageDialog(
      () =>
        new Promise<unknown>((resolve, reject) =>
          replies.push((failure) => (failure ? reject(failure) : resolve({ saved: 'x.png' }))),
        ),
    );
    await confirmName('one');
    expect(dialog()).not.toBeNull();
    await confirmName('two');
    expect(host.calls('plugin:paste|save_image').map((args) => args.filename)).toEqual(['one']);
    replies[0]('Write failed: disk full');
    await settle();
    expect(problem()).toBe('Write failed: disk full');
    await confirmName('three');
    expect(host.calls('plugin:paste|save_image').map((args) => args.filename)).toEqual(['one', 'three']);
  });

  it.each([
    ['Keep both', 'keepBoth', 'shot (2).png'],
    ['Replace', 'replace', 'shot.png'],
  ])(
    'asks before writing over a file of that name; %s answers with %j',
    async (label, choice, written) => {
      const answers: unknown[] = [{ exists: true, canTrash: true }, { saved: written }];
      await openImageDialog(() => answers.shift());
      await confirmName('shot');
      expect(dialog()).not.toBeNull();
      expect(flash()).toBeNull();
      expect(screen.getByRole('alert').textContent).toBe('shot.png trash');
      fireEvent.click(screen.getByText(label));
      await settle();
      expect(host.calls('plugin:paste|save_image').map((args) => args.onExisting)).toEqual([
        'ask',
        choice,
      ]);
      expect(flash()?.textContent).toBe(`Saved ${written} to Shots`);
      expect(dialog()).toBeNull();
    },
  );

  it('offers the undo of a Replace while its message shows, and says what the undo did', async () => {
    const answers: unknown[] = [{ exists: true, canTrash: true }, { saved: 'shot.png', undo: 7 }];
    await openImageDialog(() => answers.shift());
    host.invoke.mockImplementation(
      ((fallback) => (command: string, args: Record<string, unknown>) =>
        command === 'undo_replace'
          ? Promise.resolve({ restored: 'shot.png', aside: 'shot (2).png' })
          : fallback(command, args))(host.invoke.getMockImplementation()!),
    );
    await confirmName('shot');
    fireEvent.click(screen.getByText('Replace'));
    await settle();
    expect(flash()?.textContent).toBe('Saved shot.png to ShotsUndo');
    await tick(4999);
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    await settle();
    expect(host.calls('undo_replace')).toEqual([{ id: 7 }]);
    expect(flash()?.textContent).toBe('The old shot.png is back; the new one is shot (2).png');
  });

  it('a refused undo says why; a save with nothing replaced offers none', async () => {
    const answers: unknown[] = [{ saved: 'a.png', undo: 3 }, { saved: 'b.png' }];
    await openImageDialog(() => answers.shift());
    host.invoke.mockImplementation(
      ((fallback) => (command: string, args: Record<string, unknown>) =>
        command === 'undo_replace'
          ? Promise.reject('Not undone: a.png has changed since')
          : fallback(command, args))(host.invoke.getMockImplementation()!),
    );
    await confirmName('a');
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    await settle();
    expect(flash()?.textContent).toBe('Error: Not undone: a.png has changed since');
    ctrlV();
    await settle();
    await confirmName('b');
    expect(flash()?.textContent).toBe('Saved b.png to Shots');
    expect(screen.queryByRole('button', { name: 'Undo' })).toBeNull();
    await tick(2000);
    expect(flash()).toBeNull();
  });

  it('asks again when a file appears between the question and the write', async () => {
    const answers: unknown[] = [
      { exists: true, canTrash: false },
      { exists: true, canTrash: true },
      { saved: 'shot.png' },
    ];
    await openImageDialog(() => answers.shift());
    await confirmName('shot');
    expect(screen.getByRole('alert').textContent).toBe('shot.png delete');
    fireEvent.click(screen.getByText('Replace'));
    await settle();
    expect(dialog()).not.toBeNull();
    expect(screen.getByRole('alert').textContent).toBe('shot.png trash');
    fireEvent.click(screen.getByText('Replace'));
    await settle();
    expect(flash()?.textContent).toBe('Saved shot.png to Shots');
  });

  it('Cancel closes the dialog without withdrawing a save in flight', async () => {
    let reply = () => undefined as void;
    await openImageDialog(
      () => new Promise((resolve) => (reply = () => resolve({ saved: 'shot.png' }))),
    );
    await confirmName('shot');
    fireEvent.click(screen.getByText('Cancel'));
    expect(dialog()).toBeNull();
    reply();
    await settle();
    expect(flash()?.textContent).toBe('Saved shot.png to Shots');
  });

  it('a late reply does not close a dialog opened since', async () => {
    let reply = () => undefined as void;
    await openImageDialog(
      () => new Promise((resolve) => (reply = () => resolve({ saved: 'first.png' }))),
    );
    await confirmName('first');
    fireEvent.click(screen.getByText('Cancel'));
    ctrlV();
    await settle();
    reply();
    await settle();
    expect(flash()?.textContent).toBe('Saved first.png to Shots');
    expect(dialog()?.dataset.mode).toBe('image');
  });
});

describe('flash message', () => {
  const refusal = 'Error: A folder name cannot contain / or \\';

  it("shows the holster list's refusals as errors that stay, alert and can be dismissed", async () => {
    await start();
    fireEvent.click(screen.getByText('refuse name'));
    const banner = screen.getByRole('alert');
    expect(banner.textContent).toBe(refusal);
    expect(banner.classList.contains('flash-message--error')).toBe(true);
    await tick(60_000);
    expect(flash()?.textContent).toBe(refusal);
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(flash()).toBeNull();
  });

  it.each([
    ['a key', () => fireEvent.keyDown(window, { key: 'a' })],
    ['a press elsewhere', () => fireEvent.mouseDown(screen.getByText('link'))],
  ])('takes an error away at the next action, %s', async (_how, act) => {
    await start();
    fireEvent.click(screen.getByText('refuse name'));
    fireEvent.keyDown(window, { key: 'Shift' });
    fireEvent.mouseDown(flash()!);
    expect(flash()?.textContent).toBe(refusal);
    act();
    expect(flash()).toBeNull();
  });

  // A screenshot pasted and saved as "a": its message is a success.
  async function saveShotNamedA() {
    await start({
      appData: stored(),
      commands: { 'plugin:paste|read': () => pastedImage('aW1hZ2U='), 'plugin:paste|save_image': savedAs('.png') },
    });
    ctrlV();
    await settle();
    await confirmName('a');
  }

  it('brings an error that replaces a success up as a new alert', async () => {
    await saveShotNamedA();
    const success = flash();
    fireEvent.click(screen.getByText('refuse name'));
    const alert = screen.getByRole('alert');
    expect(alert).not.toBe(success);
    expect(alert.textContent).toBe(refusal);
    expect(success?.isConnected).toBe(false);
  });

  it('gives a success a status, and a replacing one its own full 2 s without restarting the pulse', async () => {
    await saveShotNamedA();
    const banner = flash();
    expect(banner?.textContent).toBe('Saved a.png to Shots');
    expect(banner?.getAttribute('role')).toBe('status');
    expect(banner?.classList.contains('flash-message--error')).toBe(false);
    expect(banner?.classList.contains('flash-success')).toBe(true);
    await tick(1500);
    ctrlV();
    await settle();
    await confirmName('b');
    expect(flash()).toBe(banner);
    expect(banner?.textContent).toBe('Saved b.png to Shots');
    await tick(1999);
    expect(flash()?.textContent).toBe('Saved b.png to Shots');
    await tick(1);
    expect(flash()).toBeNull();
  });
});

describe('undo of removals', () => {
  const TASKS = [
    { id: 't1', text: 'one', done: false },
    { id: 't2', text: 'two', done: false },
    { id: 't3', text: 'three', done: false },
  ];
  const deleteTwo = () => {
    const row = screen.getByText('two').closest('.task-row')!;
    fireEvent.click(row.querySelector('[aria-label="Delete task"]')!);
  };
  const saveNow = async () => {
    await tick(800);
    await settle();
  };
  const lastSave = () => host.saves[host.saves.length - 1] as Record<string, unknown>;

  it.each([
    ['its Undo button', () => fireEvent.click(screen.getByRole('button', { name: 'Undo' }))],
    ['Ctrl+Z outside the fields', () => fireEvent.keyDown(window, { key: 'z', ctrlKey: true })],
  ])('puts a deleted task back in its place with %s; both states are saved', async (_how, undo) => {
    await start({ appData: stored({ tasks: TASKS }) });
    deleteTwo();
    expect(flash()?.textContent).toBe('Task deletedUndo');
    await saveNow();
    expect(lastSave().tasks).toEqual([TASKS[0], TASKS[2]]);
    undo();
    expect(flash()).toBeNull();
    await saveNow();
    expect(lastSave().tasks).toEqual(TASKS);
    const shown = [...document.querySelectorAll('.task-row__text')].map((text) => text.textContent);
    expect(shown).toEqual(['one', 'two', 'three']);
  });

  it('offers the undo for 5 s', async () => {
    await start({ appData: stored({ tasks: TASKS }) });
    deleteTwo();
    await tick(4999);
    expect(screen.getByRole('button', { name: 'Undo' })).toBeTruthy();
    await tick(1);
    expect(flash()).toBeNull();
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
    await saveNow();
    expect(lastSave().tasks).toEqual([TASKS[0], TASKS[2]]);
  });

  it('leaves Ctrl+Z in a text field to the field', async () => {
    await start({ appData: stored({ tasks: TASKS }) });
    deleteTwo();
    screen.getByLabelText('Add task').focus();
    fireEvent.keyDown(screen.getByLabelText('Add task'), { key: 'z', ctrlKey: true });
    expect(flash()?.textContent).toBe('Task deletedUndo');
  });

  it('puts a removed active holster back, active again', async () => {
    const other = { id: 'h2', name: 'Other', path: '/other' };
    await start({ appData: stored({ holsters: [SHOTS, other] }) });
    fireEvent.click(screen.getByText('remove first'));
    expect(screen.getByTestId('active').textContent).toBe('null');
    expect(flash()?.textContent).toBe('Holster removedUndo');
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    await saveNow();
    expect(lastSave()).toMatchObject({ holsters: [SHOTS, other], activeHolsterId: 'h1' });
    expect(screen.getByTestId('active').textContent).toBe('h1');
  });

  it('a later message takes the earlier undo away', async () => {
    await start({ appData: stored({ tasks: TASKS }), commands: { 'plugin:paste|read': () => null } });
    deleteTwo();
    ctrlV();
    await settle();
    expect(flash()?.textContent).toBe('The clipboard holds nothing to save');
    fireEvent.keyDown(window, { key: 'z', ctrlKey: true });
    await saveNow();
    expect(lastSave().tasks).toEqual([TASKS[0], TASKS[2]]);
  });
});

describe('the save dialog is modal', () => {
  it('Ctrl+V while it is open neither reads the clipboard nor replaces it', async () => {
    await start({ appData: stored(), commands: { 'plugin:paste|read': () => pastedImage('aW1hZ2U=') } });
    ctrlV();
    await settle();
    fireEvent.input(screen.getByLabelText('File name'), { target: { value: 'typed' } });
    (document.activeElement as HTMLElement | null)?.blur();
    ctrlV();
    await settle();
    expect(host.calls('plugin:paste|read')).toHaveLength(1);
    expect((screen.getByLabelText('File name') as HTMLInputElement).value).toBe('typed');
  });

  it('a second Ctrl+V while the clipboard is read takes nothing more', async () => {
    const replies: Array<() => void> = [];
    await start({
      appData: stored(),
      commands: {
        'plugin:paste|read': () =>
          new Promise((resolve) => replies.push(() => resolve(pastedImage('aW1hZ2U=')))),
      },
    });
    ctrlV();
    ctrlV();
    expect(host.calls('plugin:paste|read')).toHaveLength(1);
    replies[0]();
    await settle();
    expect(dialog()?.dataset.mode).toBe('image');
    fireEvent.click(screen.getByText('Cancel'));
    ctrlV();
    expect(host.calls('plugin:paste|read')).toHaveLength(2);
  });

  it('a clipboard reply that arrives once a dialog is open does not replace it, and its image is let go', async () => {
    const replies: Array<() => void> = [];
    await start({
      appData: stored(),
      commands: {
        'plugin:paste|read': () =>
          new Promise((resolve) => replies.push(() => resolve(pastedImage('aW1hZ2U=', 9)))),
      },
    });
    ctrlV();
    fireEvent.click(screen.getByText('save note'));
    await settle();
    expect(dialog()?.dataset.mode).toBe('text');
    fireEvent.input(screen.getByLabelText('File name'), { target: { value: 'typed' } });
    replies[0]();
    await settle();
    expect(dialog()?.dataset.mode).toBe('text');
    expect((screen.getByLabelText('File name') as HTMLInputElement).value).toBe('typed');
    expect(host.calls('plugin:paste|forget')).toEqual([{ id: 9 }]);
  });

  it('makes the panel behind it inert', async () => {
    const { container } = await start({ appData: stored(), commands: { 'plugin:paste|read': () => pastedImage('aW1hZ2U=') } });
    const inert = () => [...container.querySelectorAll('[inert]')].map((element) => element.className);
    expect(inert()).toEqual([]);
    ctrlV();
    await settle();
    expect(inert()).toEqual(['title-bar', 'app-sections']);
    fireEvent.click(screen.getByText('Cancel'));
    expect(inert()).toEqual([]);
  });
});

describe('keys typed while the clipboard is read', () => {
  async function startSlowRead(item: unknown) {
    let reply = () => undefined as void;
    await start({
      appData: stored(),
      commands: { 'plugin:paste|read': () => new Promise((resolve) => (reply = () => resolve(item))) },
    });
    ctrlV();
    return async () => {
      reply();
      await settle();
    };
  }
  const reading = () => screen.queryByText('Reading the clipboard…');
  // Whether the key reached the panel beneath (a focused row, a button).
  const typeKey = (key: string) => !fireEvent.keyDown(screen.getByText('link'), { key });

  it.each([
    ['a name', ['s', 'h', 'x', 'Backspace', 'o', 't'], { text: 'shot', enter: false, escape: false }],
    ['a name and Enter', ['é', '1', 'Enter', 'z'], { text: 'é1', enter: true, escape: false }],
    ['Enter alone', ['Enter'], { text: '', enter: true, escape: false }],
  ])('are kept for the image dialog: %s', async (_what, keys, typed) => {
    const answer = await startSlowRead(pastedImage('aW1hZ2U=', 4));
    expect(reading()?.getAttribute('role')).toBe('status');
    for (const key of keys) expect(typeKey(key)).toBe(true);
    await answer();
    expect(reading()).toBeNull();
    expect(JSON.parse(dialog()!.dataset.typed!)).toEqual(typed);
    expect(typeKey('a')).toBe(false);
  });

  it('are kept for the note dialog of pasted text', async () => {
    const answer = await startSlowRead({ kind: 'text', text: 'hello' });
    typeKey('m');
    await answer();
    expect(dialog()?.dataset.mode).toBe('text');
    expect(JSON.parse(dialog()!.dataset.typed!)).toEqual({ text: 'm', enter: false, escape: false });
  });

  it('with Escape among them, the picture is let go and no dialog comes', async () => {
    const answer = await startSlowRead(pastedImage('aW1hZ2U=', 4));
    typeKey('a');
    typeKey('Escape');
    await answer();
    expect(dialog()).toBeNull();
    expect(host.calls('plugin:paste|forget')).toEqual([{ id: 4 }]);
    expect(typeKey('b')).toBe(false);
  });

  it('are let go with nothing to save, and the keys reach the panel again', async () => {
    const answer = await startSlowRead(null);
    typeKey('a');
    await answer();
    expect(flash()?.textContent).toBe('The clipboard holds nothing to save');
    expect(typeKey('b')).toBe(false);
    ctrlV();
    await settle();
    expect(host.calls('plugin:paste|read')).toHaveLength(2);
  });

  it('a dialog opened without a read starts from its own name', async () => {
    await start({ appData: stored() });
    typeKey('a');
    fireEvent.click(screen.getByText('save note'));
    await settle();
    expect(dialog()?.dataset.typed).toBe('null');
  });
});

describe('a paste in the scratchpad that took nothing', () => {
  it.each([
    ['a picture', pastedImage('aW1hZ2U=', 6), 'Images are saved with Ctrl+V outside the text fields', [{ id: 6 }]],
    ['copied files', { kind: 'files', id: 7, files: [], totalBytes: 0 }, null, [{ id: 7 }]],
    ['nothing', null, null, []],
  ])('with %s on the clipboard says how pictures are saved only for a picture', async (_what, item, said, forgotten) => {
    await start({ appData: stored(), commands: { 'plugin:paste|read': () => item } });
    fireEvent.click(screen.getByText('paste without text'));
    await settle();
    expect(flash()?.textContent ?? null).toBe(said);
    expect(host.calls('plugin:paste|forget')).toEqual(forgotten);
    expect(dialog()).toBeNull();
  });
});

describe('closing keeps what is typed', () => {
  const TASK = { id: 't1', text: 'old', done: false };
  const close = async (how: string) => {
    // As the host does: its close runs the page's close hook.
    host.commands.close_window = () => host.requestClose();
    if (how === 'the close button') fireEvent.click(screen.getByTitle('Close'));
    else await host.requestClose();
    await settle();
  };

  it.each(['the close button', 'the window manager'])(
    'commits the add field and an edited task when closed by %s',
    async (how) => {
      await start({ appData: stored({ tasks: [TASK] }) });
      fireEvent.input(screen.getByLabelText('Add task'), { target: { value: '  new task  ' } });
      fireEvent.dblClick(screen.getByText('old'));
      fireEvent.input(screen.getByLabelText('Task text'), { target: { value: 'edited ' } });
      await close(how);
      expect(host.saves).toHaveLength(1);
      expect((host.saves[0] as { tasks: unknown[] }).tasks).toEqual([
        { id: 't1', text: 'edited', done: false },
        { id: expect.any(String), text: 'new task', done: false },
      ]);
    },
  );

  it('saves nothing for an empty add field', async () => {
    await start({ appData: stored({ tasks: [TASK] }) });
    fireEvent.input(screen.getByLabelText('Add task'), { target: { value: '   ' } });
    await host.requestClose();
    expect(host.saves).toEqual([]);
  });
});
