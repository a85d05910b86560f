import { act, cleanup, fireEvent, screen, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Holster, Task } from '../../state/types';
import { renderHolsters, resetHost, rowOf as holsterRow } from '../HolsterList/testHarness';
import { renderTaskList } from '../TaskList/testHarness';
import { startsRun } from '../TaskList/taskChunks';

vi.mock('../../lib/commands');
beforeEach(resetHost);
afterEach(cleanup);

// Ids that all start a run of rows, or none does: a moved task then changes its element or not.
function runIds(starts: boolean): string[] {
  const ids: string[] = [];
  for (let n = 0; ids.length < 8; n++) if (startsRun({ id: `m${n}`, text: '', done: false }) === starts) ids.push(`m${n}`);
  return ids;
}

// A list written as "A B c": upper case open, lower case done, ids from `ids` in that order.
function tasksOf(spec: string, ids: string[]): Task[] {
  return spec.split(' ').map((name, i) => ({ id: ids[i], text: name.toUpperCase(), done: name === name.toLowerCase() }));
}

function renderTasks(initial: Task[]) {
  const { view, changes } = renderTaskList(initial);
  const rowOf = (text: string) =>
    [...view.container.querySelectorAll<HTMLElement>('.task-row')].find(
      (row) => row.querySelector('.task-row__text')?.textContent === text,
    )!;
  const stored = () => (changes.at(-1) ?? initial).map((t) => (t.done ? t.text.toLowerCase() : t.text)).join(' ');
  const shown = () => [...view.container.querySelectorAll('.task-row__text')].map((s) => s.textContent).join(' ');
  return { rowOf, stored, shown, changes };
}

const status = () => screen.getAllByRole('status').map((region) => region.textContent).join('');
const altKey = (target: Element, key: 'ArrowUp' | 'ArrowDown') => fireEvent.keyDown(target, { key, altKey: true });
const menuItems = () =>
  within(screen.getByRole('menu')).getAllByRole('menuitem').map((item) => [item.textContent, item.getAttribute('aria-disabled') === 'true']);
const choose = (label: string) => fireEvent.click(within(screen.getByRole('menu')).getByRole('menuitem', { name: label }));

// Each move as a user makes it: the keys on the row's check box, or the row's menu.
const TASK_MOVES = [
  { name: 'the first open task down', list: 'A B C D', row: 'A', key: 'ArrowDown', stored: 'B A C D', said: 'Moved to position 2 of 4' },
  { name: 'the last task up', list: 'A B C D', row: 'D', key: 'ArrowUp', stored: 'A B D C', said: 'Moved to position 3 of 4' },
  { name: 'an open task over a done one in between', list: 'A b C', row: 'A', key: 'ArrowDown', stored: 'b C A', said: 'Moved to position 2 of 3' },
  { name: 'a done task among the done', list: 'a B c', row: 'C', key: 'ArrowUp', stored: 'c a B', said: 'Moved to position 2 of 3' },
  { name: 'the first task up', list: 'A B C', row: 'A', key: 'ArrowUp', stored: 'A B C', said: '' },
  { name: 'the last task down', list: 'A B C', row: 'C', key: 'ArrowDown', stored: 'A B C', said: '' },
  { name: 'the last open task down onto the done ones', list: 'A B c', row: 'B', key: 'ArrowDown', stored: 'A B c', said: '' },
  { name: 'the first done task up onto the open ones', list: 'A b c', row: 'B', key: 'ArrowUp', stored: 'A b c', said: '' },
  { name: 'the one task', list: 'A', row: 'A', key: 'ArrowDown', stored: 'A', said: '' },
] as const;

describe.each([
  ['all in one run', false],
  ['each in a run of its own', true],
])('moving tasks one place, rows %s', (_layout, starts) => {
  const ids = runIds(starts);

  it.each(TASK_MOVES)('Alt+$key: $name', ({ list, row, key, stored, said }) => {
    const view = renderTasks(tasksOf(list, ids));
    const check = view.rowOf(row).querySelector<HTMLElement>('.task-row__check')!;
    check.focus();
    altKey(check, key);
    expect(view.stored()).toBe(stored);
    expect(view.changes).toHaveLength(stored === list ? 0 : 1);
    expect(status()).toBe(said);
    // The focus stays on the moved task's check box, even where its row was drawn anew.
    expect(document.activeElement).toBe(view.rowOf(row).querySelector('.task-row__check'));
  });

  it.each(TASK_MOVES)('the menu: $name', ({ list, row, key, stored, said }) => {
    const view = renderTasks(tasksOf(list, ids));
    fireEvent.contextMenu(view.rowOf(row).querySelector('.task-row__text')!);
    const label = key === 'ArrowUp' ? 'Move up' : 'Move down';
    const blocked = stored === list;
    expect(menuItems().find(([text]) => text === label)).toEqual([label, blocked]);
    choose(label);
    expect(view.stored()).toBe(stored);
    expect(status()).toBe(said);
    if (blocked) return;
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(view.rowOf(row).querySelector('.task-row__check'));
  });

  it('keeps the focused control: Alt+Up on the delete button leaves the focus on it', () => {
    const view = renderTasks(tasksOf('A B C', ids));
    const remove = view.rowOf('C').querySelector<HTMLElement>('.task-row__delete')!;
    remove.focus();
    altKey(remove, 'ArrowUp');
    altKey(document.activeElement!, 'ArrowUp');
    expect(view.shown()).toBe('C A B');
    expect(status()).toBe('Moved to position 1 of 3');
    expect(document.activeElement).toBe(view.rowOf('C').querySelector('.task-row__delete'));
  });
});

describe('the keys that move a task', () => {
  it.each([
    { what: 'Up without Alt', init: { key: 'ArrowUp' } },
    { what: 'Ctrl+Alt+Up', init: { key: 'ArrowUp', altKey: true, ctrlKey: true } },
    { what: 'Shift+Alt+Down', init: { key: 'ArrowDown', altKey: true, shiftKey: true } },
    { what: 'Alt+Left', init: { key: 'ArrowLeft', altKey: true } },
  ])('$what moves nothing', ({ init }) => {
    const view = renderTasks(tasksOf('A B C', runIds(false)));
    fireEvent.keyDown(view.rowOf('B').querySelector('.task-row__check')!, init);
    expect(view.changes).toHaveLength(0);
  });

  it('leaves Alt+Up to the field while a task is edited', () => {
    const view = renderTasks(tasksOf('A B C', runIds(false)));
    fireEvent.dblClick(view.rowOf('B').querySelector('.task-row__text')!);
    altKey(document.querySelector('.task-row input')!, 'ArrowUp');
    expect(view.changes).toHaveLength(0);
  });
});

const one: Holster = { id: 'h1', name: 'One', path: '/one' };
const two: Holster = { id: 'h2', name: 'Two', path: '/two', imageFormat: 'webp', imageQuality: 70 };
const three: Holster = { id: 'h3', name: 'Three', path: '/three' };
const byName = { One: one, Two: two, Three: three } as const;
type Name = keyof typeof byName;

const HOLSTER_MOVES: Array<{ name: string; list: Name[]; row: Name; key: 'ArrowUp' | 'ArrowDown'; want: Name[]; said: string }> = [
  { name: 'the first down', list: ['One', 'Two', 'Three'], row: 'One', key: 'ArrowDown', want: ['Two', 'One', 'Three'], said: 'Moved to position 2 of 3' },
  { name: 'the last up', list: ['One', 'Two', 'Three'], row: 'Three', key: 'ArrowUp', want: ['One', 'Three', 'Two'], said: 'Moved to position 2 of 3' },
  { name: 'the middle one up', list: ['One', 'Two', 'Three'], row: 'Two', key: 'ArrowUp', want: ['Two', 'One', 'Three'], said: 'Moved to position 1 of 3' },
  { name: 'the first up', list: ['One', 'Two', 'Three'], row: 'One', key: 'ArrowUp', want: ['One', 'Two', 'Three'], said: '' },
  { name: 'the last down', list: ['One', 'Two'], row: 'Two', key: 'ArrowDown', want: ['One', 'Two'], said: '' },
  { name: 'the one holster', list: ['Two'], row: 'Two', key: 'ArrowUp', want: ['Two'], said: '' },
];

describe('moving holsters one place', () => {
  it.each(HOLSTER_MOVES)('Alt+$key: $name', ({ list, row, key, want, said }) => {
    const view = renderHolsters(list.map((n) => byName[n]), 'h1');
    holsterRow(row).focus();
    altKey(holsterRow(row), key);
    // The stored list keeps each holster whole, in the new order; the active one stays active.
    expect(view.state.holsters).toEqual(want.map((n) => byName[n]));
    expect(view.state.activeId).toBe('h1');
    expect(view.onHolstersChange).toHaveBeenCalledTimes(list.join() === want.join() ? 0 : 1);
    expect(status()).toBe(said);
    expect(document.activeElement).toBe(holsterRow(row));
  });

  it.each(HOLSTER_MOVES)('the menu: $name', ({ list, row, key, want, said }) => {
    const view = renderHolsters(list.map((n) => byName[n]));
    fireEvent.contextMenu(holsterRow(row));
    const label = key === 'ArrowUp' ? 'Move up' : 'Move down';
    const blocked = list.join() === want.join();
    expect(menuItems().find(([text]) => text === label)).toEqual([label, blocked]);
    choose(label);
    expect(view.state.holsters.map((h) => h.name)).toEqual(want);
    expect(status()).toBe(said);
    if (blocked) return;
    expect(document.activeElement).toBe(holsterRow(row));
  });

  it('moves from a row button, keeping the focus on that button', () => {
    renderHolsters([one, two, three]);
    const remove = within(holsterRow('Three')).getByRole('button', { name: 'Remove holster' });
    remove.focus();
    altKey(remove, 'ArrowUp');
    expect(document.activeElement).toBe(within(holsterRow('Three')).getByRole('button', { name: 'Remove holster' }));
    expect(screen.getAllByRole('listitem').map((li) => li.dataset.holsterId)).toEqual(['h1', 'h3', 'h2']);
  });

  it('two moves in a row build on each other, and say each place', () => {
    const view = renderHolsters([one, two, three]);
    holsterRow('Three').focus();
    altKey(holsterRow('Three'), 'ArrowUp');
    expect(status()).toBe('Moved to position 2 of 3');
    altKey(document.activeElement!, 'ArrowUp');
    expect(view.state.holsters.map((h) => h.id)).toEqual(['h3', 'h1', 'h2']);
    expect(status()).toBe('Moved to position 1 of 3');
  });
});

describe('the row menu', () => {
  it('lists Move up and Move down, the ends marked unavailable', () => {
    renderHolsters([one]);
    fireEvent.contextMenu(holsterRow('One'));
    expect(screen.getByRole('menu').getAttribute('aria-label')).toBe('Holster');
    expect(menuItems()).toEqual([
      ['Move up', true],
      ['Move down', true],
    ]);
  });

  it.each([
    { list: 'tasks', keys: { key: 'ContextMenu' } },
    { list: 'tasks', keys: { key: 'F10', shiftKey: true } },
    { list: 'holsters', keys: { key: 'ContextMenu' } },
    { list: 'holsters', keys: { key: 'F10', shiftKey: true } },
  ])('opens on the focused row from $keys.key in the $list', ({ list, keys }) => {
    const focused =
      list === 'tasks'
        ? renderTasks(tasksOf('A B', runIds(false))).rowOf('B').querySelector<HTMLElement>('.task-row__check')!
        : (renderHolsters([one, two]), holsterRow('Two'));
    focused.focus();
    expect(fireEvent.keyDown(focused, keys)).toBe(false);
    expect(menuItems()).toEqual([
      ['Move up', false],
      ['Move down', true],
    ]);
    choose('Move up');
    expect(status()).toBe('Moved to position 1 of 2');
  });

  it('F10 alone opens no menu', () => {
    renderHolsters([one, two]);
    fireEvent.keyDown(holsterRow('Two'), { key: 'F10' });
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('takes the first item that can act, and the arrow keys go round the items', () => {
    const view = renderTasks(tasksOf('A B', runIds(false)));
    fireEvent.contextMenu(view.rowOf('A'));
    const items = within(screen.getByRole('menu')).getAllByRole('menuitem');
    expect(document.activeElement).toBe(items[1]);
    fireEvent.keyDown(items[1], { key: 'ArrowDown' });
    expect(document.activeElement).toBe(items[0]);
  });

  it('Escape closes it, moving nothing, and gives the focus back to the row', () => {
    const view = renderHolsters([one, two]);
    holsterRow('Two').focus();
    fireEvent.contextMenu(holsterRow('Two'));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(holsterRow('Two'));
    expect(view.onHolstersChange).not.toHaveBeenCalled();
  });

  it('a press elsewhere closes it without moving', () => {
    const view = renderHolsters([one, two]);
    fireEvent.contextMenu(holsterRow('One'));
    act(() => {
      document.body.dispatchEvent(new Event('pointerdown', { bubbles: true }));
    });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(view.onHolstersChange).not.toHaveBeenCalled();
  });

  it('leaves the editing menu and Alt+Down to the name field', () => {
    renderHolsters([one, two]);
    fireEvent.keyDown(holsterRow('One'), { key: 'F2' });
    const field = document.querySelector('.holster-row input')!;
    fireEvent.contextMenu(field);
    altKey(field, 'ArrowDown');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(status()).toBe('');
  });
});
