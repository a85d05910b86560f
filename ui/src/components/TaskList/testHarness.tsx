// Test helpers: a parent that keeps the list's state the way the app root does.
import { render } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import type { Task } from '../../state/types';
import { TaskList } from './TaskList';

// Keeps the list like the root does, and records every array handed over.
export function renderTaskList(initial: Task[]) {
  const changes: Task[][] = [];
  const removed: Array<[Task, number]> = [];
  function Harness() {
    const [tasks, setTasks] = useState(initial);
    return (
      <TaskList
        tasks={tasks}
        onChange={(next) => {
          changes.push(next);
          setTasks(next);
        }}
        onRemoved={(task, index) => removed.push([task, index])}
      />
    );
  }
  const view = render(<Harness />);
  const rows = () => Array.from(view.container.querySelectorAll('.task-row'));
  const shown = () => rows().map((row) => row.querySelector('.task-row__text')?.textContent);
  const row = (text: string) => rows().find((r) => r.textContent?.includes(text))!;
  const last = () => changes[changes.length - 1];
  return { view, changes, removed, rows, shown, row, last };
}
