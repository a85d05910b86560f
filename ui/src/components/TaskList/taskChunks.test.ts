import { describe, expect, it } from 'vitest';
import type { Task } from '../../state/types';
import { CHUNK_CAP, chunkTasks } from './taskChunks';
import type { TaskChunk } from './taskChunks';
import { addTask, commitTaskText, deleteTask, displayGroups, moveTask, toggleTask } from './taskOps';

const task = (id: string, done = false): Task => ({ id, text: id.toUpperCase(), done });
const many = (count: number, doneEvery = 0): Task[] =>
  Array.from({ length: count }, (_, i) => task(`t${i}`, doneEvery > 0 && i % doneEvery === 0));
const flat = (chunks: TaskChunk[]) => chunks.flatMap((chunk) => chunk.tasks);

describe('chunkTasks', () => {
  it.each([
    ['no tasks', []],
    ['one open task', [task('a')]],
    ['one done task', [task('a', true)]],
    ['done and open mixed', [task('a', true), task('b'), task('c', true), task('d')]],
    ['a thousand, every third done', many(1000, 3)],
    ['a repeated id', [task('x'), task('x', true), task('x'), task('x')]],
  ])('shows %s in display order, in non-empty runs with distinct keys', (_name, tasks) => {
    const chunks = chunkTasks(tasks);
    expect(flat(chunks)).toEqual(displayGroups(tasks).flat());
    expect(chunks.every((chunk) => chunk.tasks.length > 0)).toBe(true);
    expect(new Set(chunks.map((chunk) => chunk.key)).size).toBe(chunks.length);
  });

  it('splits a long list into runs of at most the cap, also when every id is the same', () => {
    const spread = chunkTasks(many(1000));
    expect(spread.length).toBeGreaterThan(5);
    const same = Array.from({ length: 3 * CHUNK_CAP + 1 }, () => task('same'));
    const capped = chunkTasks(same);
    expect(capped.map((chunk) => chunk.tasks.length)).toEqual([CHUNK_CAP, CHUNK_CAP, CHUNK_CAP, 1]);
    expect(new Set(capped.map((chunk) => chunk.key)).size).toBe(capped.length);
    expect(flat(capped)).toEqual(same);
  });

  // The point of the runs: a change to one task leaves every run that does not hold it as it
  // was, so only one or two runs re-render and are laid out again.
  const base = many(1000, 4);
  const at = (i: number) => base[i].id;
  it.each([
    ['adding a task', (t: Task[]) => addTask(t, 'new', 'fresh'), 1],
    ['ticking an open task', (t: Task[]) => toggleTask(t, at(501)), 2],
    ['unticking a done task', (t: Task[]) => toggleTask(t, at(500)), 2],
    ['editing a text', (t: Task[]) => commitTaskText(t, at(250), 'edited'), 1],
    ['deleting a task', (t: Task[]) => deleteTask(t, at(777)), 1],
    ['moving a task far down', (t: Task[]) => moveTask(t, at(3), at(901)), 2],
  ])('%s changes at most %i runs', (_name, change, most) => {
    const before = chunkTasks(base);
    const after = chunkTasks(change(base), before);
    const kept = new Set(before.map((chunk) => chunk.tasks));
    const changed = after.filter((chunk) => !kept.has(chunk.tasks));
    expect(changed.length).toBeGreaterThan(0);
    expect(changed.length).toBeLessThanOrEqual(most);
    expect(flat(after)).toEqual(displayGroups(change(base)).flat());
  });

  it('keeps every run when nothing changed', () => {
    const before = chunkTasks(base);
    const again = chunkTasks([...base], before);
    expect(again.map((chunk) => chunk.tasks)).toEqual(before.map((chunk) => chunk.tasks));
    again.forEach((chunk, i) => expect(chunk.tasks).toBe(before[i].tasks));
  });
});
