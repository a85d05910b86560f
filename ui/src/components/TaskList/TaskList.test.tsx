import { cleanup, fireEvent, screen, within } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import type { Task } from '../../state/types';
import { renderTaskList as setup } from './testHarness';
import { startsRun } from './taskChunks';

afterEach(cleanup);


const addField = () => screen.getByPlaceholderText('Add task...') as HTMLInputElement;

function typeInto(input: HTMLInputElement, text: string) {
  fireEvent.input(input, { target: { value: text } });
}

// The rows are drawn in runs split at tasks whose ids hash to a boundary. Every test runs twice:
// with ids that start no run (all rows in one run) and with ids that each start one (every row
// in a run of its own), so that ticking, editing and dragging across runs are covered as well.
function letterIds(starts: boolean): Map<string, string> {
  const ids = new Map<string, string>();
  for (let n = 0; ids.size < 26; n++) {
    const id = `k${n}`;
    if (startsRun({ id, text: '', done: false }) === starts) ids.set(String.fromCharCode(97 + ids.size), id);
  }
  return ids;
}

describe.each([
  ['all in one run', false],
  ['each in a run of its own', true],
])('TaskList, rows %s', (_layout, starts) => {
  const ids = letterIds(starts);
  // A task named by a letter, shown as the letter in upper case.
  const task = (name: string, done = false): Task => ({ id: ids.get(name)!, text: name.toUpperCase(), done });
  const texts = (tasks: Task[]) => tasks.map((x) => x.text);

  it('shows the header count of open tasks and the empty text', () => {
    const empty = setup([]);
    expect(screen.getByText('No tasks yet')).toBeTruthy();
    expect(screen.getByText('0 left')).toBeTruthy();
    empty.view.unmount();
    setup([task('a', true), task('b'), task('c')]);
    expect(screen.getByText('2 left')).toBeTruthy();
    expect(screen.queryByText('No tasks yet')).toBeNull();
  });

  it('exposes one list whose items are the rows in display order, with their checked state', () => {
    const t = setup([task('a'), task('b', true), task('c'), task('d')]);
    const items = within(screen.getByRole('list')).getAllByRole('listitem');
    expect(items).toEqual(t.rows());
    expect(t.shown()).toEqual(['A', 'C', 'D', 'B']);
    const boxes = (checked: boolean) =>
      screen.getAllByRole('checkbox', { checked }).map((box) => box.getAttribute('aria-label'));
    expect(boxes(true)).toEqual(['B']);
    expect(boxes(false)).toEqual(['A', 'C', 'D']);
    // One run for the open rows and one for the done ones, or one for each row.
    expect(t.view.container.querySelectorAll('.task-chunk')).toHaveLength(starts ? 4 : 2);
  });

  it('adds a trimmed task with Enter and clears the field', () => {
    const t = setup([task('a')]);
    typeInto(addField(), '  write report  ');
    fireEvent.keyDown(addField(), { key: 'Enter' });
    expect(t.last().map((x) => x.text)).toEqual(['A', 'write report']);
    expect(t.last()[1]).toMatchObject({ done: false, id: expect.stringMatching(/^[0-9a-z]{7}$/) });
    expect(addField().value).toBe('');
  });

  it('ignores an empty add, keeps what was typed, and clears on Escape', () => {
    const t = setup([]);
    typeInto(addField(), '   ');
    fireEvent.keyDown(addField(), { key: 'Enter' });
    expect(t.changes).toEqual([]);
    expect(addField().value).toBe('   ');
    fireEvent.keyDown(addField(), { key: 'Escape' });
    expect(addField().value).toBe('');
  });

  it('ticking moves a task below the open ones and unticking brings it back to its place', () => {
    const t = setup([task('a'), task('b'), task('c')]);
    const box = () => t.row('A').querySelector('[role="checkbox"]') as HTMLElement;
    expect(box().getAttribute('aria-checked')).toBe('false');
    fireEvent.click(box());
    expect(t.shown()).toEqual(['B', 'C', 'A']);
    expect(box().getAttribute('aria-checked')).toBe('true');
    expect(box().textContent).toBe('✓');
    expect(texts(t.last())).toEqual(['A', 'B', 'C']);
    fireEvent.click(box());
    expect(t.shown()).toEqual(['A', 'B', 'C']);
  });

  it('deletes with the delete button', () => {
    const t = setup([task('a'), task('b')]);
    fireEvent.click(t.row('A').querySelector('[aria-label="Delete task"]')!);
    expect(t.last()).toEqual([task('b')]);
  });

  describe('editing', () => {
    function startEditing(t: ReturnType<typeof setup>, text: string) {
      fireEvent.dblClick(screen.getByText(text));
      const input = t.view.container.querySelector('.task-row__edit') as HTMLInputElement;
      expect(document.activeElement).toBe(input);
      return input;
    }

    // The second task, so that with a run per row the field is in a run other than the first.
    it.each([
      ['Enter', '  renamed  ', ['A', 'renamed', 'C']],
      ['Enter', '   ', ['A', 'C']],
      ['blur', 'by blur', ['A', 'by blur', 'C']],
      ['blur', '', ['A', 'C']],
    ])('commits on %s with %j', (how, text, want) => {
      const t = setup([task('a'), task('b'), task('c')]);
      const input = startEditing(t, 'B');
      typeInto(input, text);
      if (how === 'Enter') fireEvent.keyDown(input, { key: 'Enter' });
      else fireEvent.focusOut(input);
      expect(t.changes).toHaveLength(1);
      expect(texts(t.last())).toEqual(want);
      expect(t.view.container.querySelector('.task-row__edit')).toBeNull();
    });

    it('keeps the old text on Escape even after typing, and a later blur changes nothing', () => {
      const t = setup([task('a', true)]);
      const input = startEditing(t, 'A');
      typeInto(input, 'something else');
      fireEvent.keyDown(input, { key: 'Escape' });
      fireEvent.focusOut(input);
      expect(t.changes).toEqual([]);
      expect(t.shown()).toEqual(['A']);
    });
  });

  describe('drag and drop', () => {
    // The pointer passes over the dragged row first; only the row under it stays highlighted.
    function drag(t: ReturnType<typeof setup>, from: string, onto: string) {
      fireEvent.dragStart(t.row(from));
      fireEvent.dragOver(t.row(from));
      fireEvent.dragOver(t.row(onto));
      expect(Array.from(t.view.container.querySelectorAll('.is-drag-over'))).toEqual([t.row(onto)]);
      fireEvent.drop(t.row(onto));
    }
    const abcd = () => [task('a'), task('b'), task('c'), task('d')];

    it.each([
      ['A onto C', abcd(), 'A', 'C', ['B', 'C', 'A', 'D']],
      ['D onto B', abcd(), 'D', 'B', ['A', 'D', 'B', 'C']],
      ['C onto A with B done', [task('a'), task('b', true), task('c')], 'C', 'A', ['C', 'A', 'B']],
    ])('%s reorders by stored position', (_name, tasks, from, onto, want) => {
      const t = setup(tasks);
      drag(t, from, onto);
      expect(texts(t.last())).toEqual(want);
      expect(t.view.container.querySelector('.is-drag-over')).toBeNull();
    });

    it('shows C, A, B after C is dropped onto A with B done', () => {
      const t = setup([task('a'), task('b', true), task('c')]);
      expect(t.shown()).toEqual(['A', 'C', 'B']);
      drag(t, 'C', 'A');
      expect(t.shown()).toEqual(['C', 'A', 'B']);
    });

    it('B onto B moves nothing and removes the highlight', () => {
      const t = setup(abcd());
      drag(t, 'B', 'B');
      expect(t.changes).toEqual([]);
      expect(t.view.container.querySelector('.is-drag-over')).toBeNull();
    });

    it('a drop without a drag from this list moves nothing', () => {
      const t = setup(abcd());
      fireEvent.dragOver(t.row('B'));
      fireEvent.drop(t.row('B'));
      expect(t.changes).toEqual([]);
    });

    it('leaving a row removes its highlight', () => {
      const t = setup(abcd());
      fireEvent.dragStart(t.row('A'));
      fireEvent.dragOver(t.row('C'));
      fireEvent.dragLeave(t.row('C'));
      expect(t.row('C').classList.contains('is-drag-over')).toBe(false);
    });
  });
});

describe('removal reports and keys', () => {
  const tasks: Task[] = [
    { id: 'a', text: 'alpha', done: false },
    { id: 'b', text: 'beta', done: true },
    { id: 'c', text: 'gamma', done: false },
  ];

  it.each([
    ['its delete button', (row: Element) => fireEvent.click(row.querySelector('.task-row__delete')!)],
    [
      'an edit that leaves no text',
      (row: Element) => {
        fireEvent.dblClick(row.querySelector('.task-row__text')!);
        const field = screen.getByLabelText('Task text') as HTMLInputElement;
        typeInto(field, '   ');
        fireEvent.keyDown(field, { key: 'Enter' });
      },
    ],
  ])('reports a task taken out by %s with its stored place', (_how, remove) => {
    const { row, removed } = setup(tasks);
    remove(row('beta'));
    expect(removed).toEqual([[tasks[1], 1]]);
  });

  it('reports nothing for an edit that keeps text', () => {
    const { row, removed } = setup(tasks);
    fireEvent.dblClick(row('gamma').querySelector('.task-row__text')!);
    fireEvent.keyDown(screen.getByLabelText('Task text'), { key: 'Enter' });
    expect(removed).toEqual([]);
  });

  it.each([
    ['the add field', () => addField()],
    [
      'the edit field',
      () => {
        fireEvent.dblClick(screen.getByText('alpha'));
        return screen.getByLabelText('Task text') as HTMLInputElement;
      },
    ],
  ])('an Enter or Escape that belongs to a composition leaves %s alone', (_which, field) => {
    const { changes } = setup(tasks);
    const input = field();
    typeInto(input, 'かな');
    fireEvent.keyDown(input, { key: 'Enter', isComposing: true });
    fireEvent.keyDown(input, { key: 'Enter', keyCode: 229 });
    fireEvent.keyDown(input, { key: 'Escape', isComposing: true });
    expect(changes).toEqual([]);
    expect(input.isConnected).toBe(true);
    expect(input.value).toBe('かな');
  });
});
