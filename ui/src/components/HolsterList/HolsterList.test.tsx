import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import * as commands from '../../lib/commands';
import type { Holster } from '../../state/types';
import { HolsterList } from './HolsterList';
import { deferred, renderHolsters, resetHost, rowOf, settle } from './testHarness';

vi.mock('../../lib/commands');
const host = vi.mocked(commands);

const work: Holster = { id: 'w1', name: 'Work', path: '/home/u/Work' };
const gone: Holster = { id: 'g1', name: 'Gone', path: '/home/u/Gone' };
const docs: Holster = { id: 'd1', name: 'Docs', path: 'C:\\Users\\me\\Docs' };

// Folders that exist; every other path is reported missing.
function existing(...paths: string[]) {
  host.pathExists.mockImplementation((path) => Promise.resolve(paths.includes(path)));
}

function renderList(
  holsters: Holster[],
  activeHolsterId: string | null = null,
  watchingClipboard = false,
) {
  const props = {
    holsters,
    activeHolsterId,
    watchingClipboard,
    onHolstersChange: vi.fn(),
    onActiveChange: vi.fn(),
    onError: vi.fn(),
  };
  const view = render(<HolsterList {...props} />);
  const show = (next: Holster[]) => view.rerender(<HolsterList {...props} holsters={next} />);
  return { ...view, props, show };
}

const isMissing = (name: string) => rowOf(name).classList.contains('holster-row--missing');
const hint = () => screen.queryByText('Ctrl+V to paste image');

beforeEach(() => {
  resetHost();
  existing(work.path, gone.path, docs.path);
});

afterEach(cleanup);

describe('holster list display', () => {
  it('shows the empty state and probes nothing', async () => {
    renderList([]);
    expect(screen.getByText('Holsters')).toBeTruthy();
    expect(screen.getByText('No holsters yet')).toBeTruthy();
    expect(screen.getByText('Link or create a folder')).toBeTruthy();
    expect(hint()).toBeNull();
    await settle();
    expect(host.pathExists).not.toHaveBeenCalled();
  });

  it('shows each holster with its path, the path as the tooltip, and marks the active one', () => {
    renderList([work, docs], 'd1');
    expect(rowOf('Work').querySelector('.holster-path')!.textContent).toBe(work.path);
    expect((rowOf('Docs').querySelector('.holster-name') as HTMLElement).title).toBe(docs.path);
    expect(rowOf('Docs').classList.contains('holster-row--active')).toBe(true);
    expect(rowOf('Docs').querySelector('.holster-marker')).not.toBeNull();
    expect(rowOf('Work').classList.contains('holster-row--plain')).toBe(true);
    expect(rowOf('Work').querySelector('.holster-marker')).toBeNull();
    expect(hint()).not.toBeNull();
  });

  it.each([
    { watching: true, active: 'd1', marked: ['Docs'] },
    { watching: true, active: null, marked: [] },
    { watching: false, active: 'd1', marked: [] },
  ])('marks the holster the clipboard watch saves into: $marked (watching $watching, active $active)', ({ watching, active, marked }) => {
    renderList([work, docs], active, watching);
    const watched = [...document.querySelectorAll('.holster-watch-mark')].map(
      (mark) => mark.closest('li')!.getAttribute('aria-label'),
    );
    expect(watched).toEqual(marked);
    for (const name of marked) {
      expect(rowOf(name).querySelector('.holster-watch-mark')!.textContent).toBe('watching');
    }
  });

  it('takes the watch mark away from a holster whose folder went missing', async () => {
    existing(work.path);
    renderList([work, gone], 'g1', true);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    expect(document.querySelector('.holster-watch-mark')).toBeNull();
  });

  it.each([
    ['no holster is active', null],
    ['the active id names no holster', 'nope'],
  ])('shows no paste hint when %s', (_c, active) => {
    renderList([work], active);
    expect(hint()).toBeNull();
  });
});

describe('missing-folder check', () => {
  it('probes every holster at once and marks those whose folder is gone', async () => {
    existing(work.path);
    renderList([work, gone]);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    expect(host.pathExists.mock.calls.map(([path]) => path)).toEqual([work.path, gone.path]);
    expect(isMissing('Work')).toBe(false);
    const row = rowOf('Gone');
    expect(row.textContent).toContain('⚠️');
    expect(row.textContent).toContain('· folder missing');
    expect(row.querySelector('[title="Re-link to new folder location"]')).not.toBeNull();
    expect(row.querySelector('[title="Open in file manager"]')).toBeNull();
  });

  it('replaces the marks with those of the next check', async () => {
    existing(work.path);
    const { show } = renderList([work, gone]);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    existing(gone.path);
    show([work, gone]);
    await waitFor(() => expect(isMissing('Work')).toBe(true));
    expect(isMissing('Gone')).toBe(false);
  });

  it('looks at the same folders again when asked, and marks one gone since', async () => {
    existing(work.path, gone.path);
    const { rerender, props } = renderList([work, gone]);
    await settle();
    expect(isMissing('Gone')).toBe(false);
    existing(work.path);
    rerender(<HolsterList {...props} folderCheck={1} />);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    expect(host.pathExists).toHaveBeenCalledTimes(4);
  });

  it.each([
    ['a probe fails', () => Promise.reject('No such device')],
    ['a reply is no boolean', () => Promise.resolve('yes' as unknown as boolean)],
  ])('keeps the marks when %s', async (_c, failingProbe) => {
    existing(work.path);
    const { show } = renderList([work, gone]);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    host.pathExists.mockImplementation((path) =>
      path === work.path ? failingProbe() : Promise.resolve(true),
    );
    show([work, gone]);
    await settle();
    expect(host.pathExists).toHaveBeenCalledTimes(4);
    expect(isMissing('Gone')).toBe(true);
    expect(isMissing('Work')).toBe(false);
  });

  it('probes again only when the list is a different array', async () => {
    const list = [work];
    const { show } = renderList(list);
    await settle();
    show(list);
    await settle();
    expect(host.pathExists).toHaveBeenCalledTimes(1);
    show([work]);
    await settle();
    expect(host.pathExists).toHaveBeenCalledTimes(2);
  });

  it('lets the check of the current list win over a slower, older one', async () => {
    const older = deferred<boolean>();
    host.pathExists.mockReturnValueOnce(older.promise).mockResolvedValueOnce(true);
    const { show } = renderList([work]);
    show([work]);
    await settle();
    older.resolve(false);
    await settle();
    expect(isMissing('Work')).toBe(false);
  });

  it('looks at the folders again when the window gets the focus', async () => {
    existing(work.path);
    renderList([work, gone]);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    // The folder is made again in another program; the mark goes once the panel is back in use.
    existing(work.path, gone.path);
    await settle();
    expect(isMissing('Gone')).toBe(true);
    fireEvent.focus(window);
    await waitFor(() => expect(isMissing('Gone')).toBe(false));
    // And one removed meanwhile is marked the same way.
    existing(gone.path);
    fireEvent.focus(window);
    await waitFor(() => expect(isMissing('Work')).toBe(true));
    expect(isMissing('Gone')).toBe(false);
  });

  it('hides the paste hint while the active holster is missing, keeping it active', async () => {
    existing();
    const { props } = renderList([work], 'w1');
    expect(hint()).not.toBeNull();
    await waitFor(() => expect(isMissing('Work')).toBe(true));
    expect(hint()).toBeNull();
    expect(props.onActiveChange).not.toHaveBeenCalled();
  });
});

describe('holster rows', () => {
  it('activates a present holster by a click on its row, not on its buttons', async () => {
    const { onActiveChange } = renderHolsters([work, docs], 'w1');
    fireEvent.click(rowOf('Docs').querySelector('.holster-path')!);
    expect(onActiveChange).toHaveBeenLastCalledWith('d1');
    fireEvent.click(rowOf('Work').querySelector('[title="Open in file manager"]')!);
    fireEvent.click(rowOf('Work').querySelector('[title="Remove holster"]')!);
    expect(onActiveChange).toHaveBeenCalledTimes(1);
    await settle();
  });

  it('neither activates nor names a missing holster', async () => {
    existing(work.path);
    const { onActiveChange } = renderHolsters([work, gone]);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    fireEvent.click(rowOf('Gone'));
    fireEvent.dblClick(rowOf('Gone').querySelector('.holster-name')!);
    await settle();
    expect(onActiveChange).not.toHaveBeenCalled();
    expect(screen.queryByRole('textbox', { name: 'Holster name' })).toBeNull();
    expect(isMissing('Gone')).toBe(true);
  });

  const renaming = () => screen.queryByRole('textbox', { name: 'Holster name' }) !== null;
  it.each([
    ['a click', () => fireEvent.click(rowOf('Gone')), { active: 'g1', renaming: false }],
    ['Enter', () => fireEvent.keyDown(rowOf('Gone'), { key: 'Enter' }), { active: 'g1', renaming: false }],
    ['F2', () => fireEvent.keyDown(rowOf('Gone'), { key: 'F2' }), { active: 'w1', renaming: true }],
    [
      'a double click on the name',
      () => fireEvent.dblClick(rowOf('Gone').querySelector('.holster-name')!),
      { active: 'w1', renaming: true },
    ],
  ])('%s on a row whose folder is back unmarks it and does what was asked', async (_what, act, want) => {
    existing(work.path);
    const { state } = renderHolsters([work, gone], 'w1');
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    existing(work.path, gone.path);
    act();
    await waitFor(() => expect(isMissing('Gone')).toBe(false));
    await settle();
    expect(state.activeId).toBe(want.active);
    expect(renaming()).toBe(want.renaming);
  });

  it('"Names and format" on a missing row opens, and unmarks the row if the folder is back', async () => {
    existing(work.path);
    renderHolsters([work, gone]);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    existing(work.path, gone.path);
    host.nextFileName.mockResolvedValue('screenshot-1');
    fireEvent.click(rowOf('Gone').querySelector('[title="Names and format"]')!);
    expect(screen.getByRole('dialog')).toBeTruthy();
    await waitFor(() => expect(isMissing('Gone')).toBe(false));
  });

  it('opens the folder in the file manager and ignores a failure', async () => {
    host.openInExplorer.mockRejectedValue('No application');
    renderHolsters([docs]);
    fireEvent.click(screen.getByRole('button', { name: 'Open in file manager' }));
    expect(host.openInExplorer).toHaveBeenCalledWith(docs.path);
    await settle();
    expect(rowOf('Docs')).toBeTruthy();
  });

  it.each([
    ['the active holster', 'w1', [null]],
    ['another holster', 'd1', []],
  ])('removes %s without asking', async (_c, active, activeChanges) => {
    const { state, onActiveChange } = renderHolsters([work, docs], active);
    fireEvent.click(rowOf('Work').querySelector('[title="Remove holster"]')!);
    expect(state.holsters).toEqual([docs]);
    expect(onActiveChange.mock.calls.map(([id]) => id)).toEqual(activeChanges);
    await settle();
  });

  it('highlights a row under a drag and saves nothing dropped on it', async () => {
    const { onHolstersChange, onActiveChange } = renderHolsters([work, docs]);
    const row = rowOf('Work');
    const over = fireEvent.dragOver(row);
    expect(over).toBe(false); // accepted: the default was prevented
    expect(row.classList.contains('holster-row--drag-over')).toBe(true);
    fireEvent.dragLeave(row);
    expect(row.classList.contains('holster-row--drag-over')).toBe(false);
    fireEvent.dragOver(row);
    fireEvent.drop(row);
    expect(row.classList.contains('holster-row--drag-over')).toBe(false);
    expect(onHolstersChange).not.toHaveBeenCalled();
    expect(onActiveChange).not.toHaveBeenCalled();
    await settle();
  });
});

describe('naming a holster', () => {
  const nameField = () => screen.getByRole('textbox', { name: 'Holster name' }) as HTMLInputElement;

  function startNaming(name: string) {
    fireEvent.dblClick(rowOf(name).querySelector('.holster-name')!);
    return nameField();
  }

  it('edits the name in place with the focus in the field, without activating', async () => {
    const { onActiveChange } = renderHolsters([work, docs]);
    const field = startNaming('Docs');
    expect(field.value).toBe('Docs');
    expect(document.activeElement).toBe(field);
    fireEvent.click(field);
    expect(onActiveChange).not.toHaveBeenCalled();
    await settle();
  });

  const enter = (f: HTMLElement) => fireEvent.keyDown(f, { key: 'Enter' });
  const escape = (f: HTMLElement) => fireEvent.keyDown(f, { key: 'Escape' });
  const leave = (f: HTMLElement) => act(() => f.blur());

  it.each([
    ['Enter', '  Receipts  ', enter, 'Receipts'],
    ['leaving the field', 'Scans', leave, 'Scans'],
    ['Enter on spaces', '   ', enter, 'Docs'],
    ['leaving an empty field', '', leave, 'Docs'],
    ['Escape', 'Other', escape, 'Docs'],
  ])('after %s the name is as expected', async (_c, typed, finish, expected) => {
    const { state, onHolstersChange } = renderHolsters([work, docs]);
    const field = startNaming('Docs');
    fireEvent.input(field, { target: { value: typed } });
    finish(field);
    expect(screen.queryByRole('textbox', { name: 'Holster name' })).toBeNull();
    expect(state.holsters[1]).toEqual({ ...docs, name: expected });
    expect(state.holsters[0]).toBe(work);
    expect(onHolstersChange).toHaveBeenCalledTimes(expected === 'Docs' ? 0 : 1);
    await settle();
  });

  it('does not commit a blur that follows Escape', async () => {
    const { onHolstersChange } = renderHolsters([docs]);
    const field = startNaming('Docs');
    fireEvent.input(field, { target: { value: 'Changed' } });
    // Both before the list re-renders, as when the field's removal itself blurs it.
    act(() => {
      field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
      field.blur();
    });
    expect(onHolstersChange).not.toHaveBeenCalled();
    await settle();
  });

  it('keeps key presses in the field from reaching the window', async () => {
    renderHolsters([docs]);
    const field = startNaming('Docs');
    const seen = vi.fn();
    window.addEventListener('keydown', seen);
    try {
      fireEvent.keyDown(field, { key: 'v', ctrlKey: true });
      fireEvent.keyDown(field, { key: 'Enter' });
    } finally {
      window.removeEventListener('keydown', seen);
    }
    expect(seen).not.toHaveBeenCalled();
    await settle();
  });
});

describe('re-linking a missing holster', () => {
  it('points it at the chosen folder, keeping id, name and active state', async () => {
    existing(work.path);
    const { state, onActiveChange } = renderHolsters([gone, work], 'g1');
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    const recheck = deferred<boolean>();
    host.pathExists.mockReturnValue(recheck.promise);
    host.openFolderDialog.mockResolvedValue('/mnt/backup/Gone');
    fireEvent.click(screen.getByRole('button', { name: 're-link' }));
    await waitFor(() => expect(state.holsters[0].path).toBe('/mnt/backup/Gone'));
    expect(state.holsters[0]).toEqual({ id: 'g1', name: 'Gone', path: '/mnt/backup/Gone' });
    expect(isMissing('Gone')).toBe(false); // at once, before the new check replies
    expect(state.activeId).toBe('g1');
    expect(onActiveChange).not.toHaveBeenCalled();
    recheck.resolve(true);
    await settle();
    expect(isMissing('Gone')).toBe(false);
  });

  it('changes nothing when the dialog is cancelled', async () => {
    existing();
    const { onHolstersChange } = renderHolsters([gone]);
    await waitFor(() => expect(isMissing('Gone')).toBe(true));
    fireEvent.click(screen.getByRole('button', { name: 're-link' }));
    await settle();
    expect(host.openFolderDialog).toHaveBeenCalledTimes(1);
    expect(onHolstersChange).not.toHaveBeenCalled();
    expect(isMissing('Gone')).toBe(true);
  });
});
