import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/preact';
import { options, type VNode } from 'preact';
import { useState } from 'preact/hooks';
import type { Task } from '../../state/types';
import { TaskChunkView } from './TaskChunk';
import { TaskList } from './TaskList';
import { TaskRow, TaskRowView } from './TaskRow';
import { CHUNK_CAP, startsRun } from './taskChunks';

// Counts what one change costs: runs rendered, rows rendered, and rows looked at (a row that a
// rendered run holds is looked at even when its memo skips it, and that work grows with the run).
const counts = { runs: 0, rows: 0, visits: 0 };
const previousDiffed = options.diffed;

beforeEach(() => {
  options.diffed = (vnode: VNode) => {
    if (vnode.type === TaskChunkView) counts.runs++;
    if (vnode.type === TaskRowView) counts.rows++;
    if (vnode.type === TaskRow) counts.visits++;
    previousDiffed?.(vnode);
  };
});

afterEach(() => {
  options.diffed = previousDiffed;
  cleanup();
});

const many = (count: number): Task[] =>
  Array.from({ length: count }, (_, i) => ({ id: `t${i}`, text: `task ${i}`, done: i % 5 === 0 }));

function renderList(count: number) {
  function Harness() {
    const [tasks, setTasks] = useState(many(count));
    return <TaskList tasks={tasks} onChange={setTasks} />;
  }
  const view = render(<Harness />);
  const field = view.getByPlaceholderText('Add task...') as HTMLInputElement;
  // Looked up by selector: role queries over a thousand rows take seconds in the test DOM.
  const row = (text: string) =>
    view.container.querySelector(`[role="checkbox"][aria-label="${text}"]`)!.parentElement!;
  const part = (text: string, selector: string) => row(text).querySelector(selector) as HTMLElement;
  return { view, field, row, part };
}

type List = ReturnType<typeof renderList>;

// The text of the n-th open (or done) task among the first hundred that starts a run, or not.
const pick = (done: boolean, starts: boolean, n = 0) =>
  many(100).filter((task) => task.done === done && startsRun(task) === starts)[n].text;
const inner = (done: boolean) => pick(done, false);

// What one change costs must not depend on how many tasks there are. A task that starts a run
// takes the run's key along when it is ticked: its old run merges with the one before, and the
// rest of the run it joins is rendered anew under it, so up to a run's worth of rows is drawn.
interface Change {
  name: string;
  before?(list: List): void;
  change(list: List): void;
  runs: number;
  rows: number;
}

const changes: Change[] = [
  {
    name: 'adding a task',
    change: (list) => {
      fireEvent.input(list.field, { target: { value: 'one more' } });
      fireEvent.keyDown(list.field, { key: 'Enter' });
    },
    runs: 1,
    rows: 1,
  },
  { name: 'ticking a task', change: (l) => l.part(inner(false), '[role="checkbox"]').click(), runs: 2, rows: 1 },
  { name: 'unticking a task', change: (l) => l.part(inner(true), '[role="checkbox"]').click(), runs: 2, rows: 1 },
  {
    name: 'ticking a task that starts a run',
    change: (l) => l.part(pick(false, true), '[role="checkbox"]').click(),
    runs: 3,
    rows: CHUNK_CAP + 1,
  },
  { name: 'deleting a task', change: (l) => l.part(inner(false), '.task-row__delete').click(), runs: 1, rows: 0 },
  {
    name: 'starting an edit',
    change: (l) => fireEvent.dblClick(l.part(inner(false), '.task-row__text')),
    runs: 1,
    rows: 1,
  },
  {
    // The highlight leaves a row in the first runs for one in the last runs.
    name: 'moving the drag highlight to another run',
    before: (l) => {
      fireEvent.dragStart(l.row(inner(false)));
      fireEvent.dragOver(l.row(inner(false)));
    },
    change: (l) => fireEvent.dragOver(l.row(pick(true, false, 5))),
    runs: 2,
    rows: 2,
  },
];

describe.each([100, 1000])('task list rendering cost with %i tasks', (count) => {
  const settled = () => new Promise((done) => setTimeout(done, 0));
  it.each(changes)('$name renders at most $runs runs and $rows rows', async ({ before, change, runs, rows }) => {
    const list = renderList(count);
    before?.(list);
    await settled();
    Object.assign(counts, { runs: 0, rows: 0, visits: 0 });
    change(list);
    await settled();
    expect(counts.runs).toBeGreaterThan(0);
    expect(counts.runs).toBeLessThanOrEqual(runs);
    expect(counts.rows).toBeLessThanOrEqual(rows);
    // A list drawn as one run would look at every row; runs bound it by their cap.
    expect(counts.visits).toBeLessThanOrEqual(runs * CHUNK_CAP + 1);
  });
});
