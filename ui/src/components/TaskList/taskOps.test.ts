import { describe, expect, it } from 'vitest';
import type { Task } from '../../state/types';
import { addTask, commitTaskText, deleteTask, displayGroups, moveTask, openCount, toggleTask } from './taskOps';

const task = (id: string, done = false): Task => ({ id, text: id.toUpperCase(), done });
const ids = (tasks: Task[]) => tasks.map((t) => t.id).join(',');
const abcd = () => [task('a'), task('b'), task('c'), task('d')];

describe('moveTask', () => {
  it.each([
    ['a onto c moves down after c', abcd(), 'a', 'c', 'b,c,a,d'],
    ['d onto b moves up before b', abcd(), 'd', 'b', 'a,d,b,c'],
    ['b onto b moves nothing', abcd(), 'b', 'b', 'a,b,c,d'],
    ['c onto a uses stored positions', [task('a'), task('b', true), task('c')], 'c', 'a', 'c,a,b'],
    ['an unknown dragged id moves nothing', abcd(), 'x', 'b', 'a,b,c,d'],
    ['an unknown target moves nothing', abcd(), 'a', 'x', 'a,b,c,d'],
  ])('%s', (_name, tasks, dragged, target, want) => {
    expect(ids(moveTask(tasks, dragged, target))).toBe(want);
  });

  it('returns the same array when nothing moves, and never edits its input', () => {
    const tasks = abcd();
    expect(moveTask(tasks, 'b', 'b')).toBe(tasks);
    moveTask(tasks, 'a', 'd');
    expect(ids(tasks)).toBe('a,b,c,d');
  });
});

describe('displayGroups and openCount', () => {
  it('lists open tasks in stored order, then done ones in stored order', () => {
    const tasks = [task('a', true), task('b'), task('c', true), task('d')];
    const [open, done] = displayGroups(tasks);
    expect(ids(open)).toBe('b,d');
    expect(ids(done)).toBe('a,c');
    expect(openCount(tasks)).toBe(2);
  });

  it('counts 0 left when every task is done', () => {
    expect(openCount([task('a', true), task('b', true)])).toBe(0);
  });
});

describe('editing operations', () => {
  it('adds a trimmed task at the end and ignores white space only', () => {
    const tasks = [task('a')];
    expect(addTask(tasks, '  buy milk \t', 'n')).toEqual([task('a'), { id: 'n', text: 'buy milk', done: false }]);
    expect(addTask(tasks, ' \n ', 'n')).toBe(tasks);
  });

  it('ticks one task in place and leaves the order alone', () => {
    const ticked = toggleTask(abcd(), 'b');
    expect(ids(ticked)).toBe('a,b,c,d');
    expect(ticked.map((t) => t.done)).toEqual([false, true, false, false]);
    expect(toggleTask(ticked, 'b')[1].done).toBe(false);
  });

  it('deletes by id', () => {
    expect(ids(deleteTask(abcd(), 'c'))).toBe('a,b,d');
  });

  it.each([
    ['  new text  ', 'a:new text,b:B'],
    ['   ', 'b:B'],
    ['', 'b:B'],
  ])('commits the edit %j', (text, want) => {
    const result = commitTaskText([task('a'), task('b')], 'a', text);
    expect(result.map((t) => `${t.id}:${t.text}`).join(',')).toBe(want);
  });
});
