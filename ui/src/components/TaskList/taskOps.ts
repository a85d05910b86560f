import type { Task } from '../../state/types';
import { stepInList, type Step } from '../../lib/stepInList';

// Every operation returns a new array, or the same array when nothing changes.

export function addTask(tasks: readonly Task[], rawText: string, id: string): Task[] {
  const text = rawText.trim();
  if (text === '') return tasks as Task[];
  return [...tasks, { id, text, done: false }];
}

export function toggleTask(tasks: readonly Task[], id: string): Task[] {
  return tasks.map((task) => (task.id === id ? { ...task, done: !task.done } : task));
}

export function deleteTask(tasks: readonly Task[], id: string): Task[] {
  return tasks.filter((task) => task.id !== id);
}

// An edit that leaves nothing but white space deletes the task.
export function commitTaskText(tasks: readonly Task[], id: string, rawText: string): Task[] {
  const text = rawText.trim();
  if (text === '') return deleteTask(tasks, id);
  return tasks.map((task) => (task.id === id && task.text !== text ? { ...task, text } : task));
}

// Moves by stored position: out at the dragged task's index, in at the target's index of the
// shortened list, so a task moved down lands after the target and one moved up lands before it.
export function moveTask(tasks: readonly Task[], draggedId: string, targetId: string): Task[] {
  const from = tasks.findIndex((task) => task.id === draggedId);
  const to = tasks.findIndex((task) => task.id === targetId);
  if (from < 0 || to < 0 || from === to) return tasks as Task[];
  const moved = [...tasks];
  const [task] = moved.splice(from, 1);
  moved.splice(to, 0, task);
  return moved;
}

// The two groups of the shown order, each in stored order: the open tasks, then the done ones.
export function displayGroups(tasks: readonly Task[]): [open: Task[], done: Task[]] {
  return [tasks.filter((task) => !task.done), tasks.filter((task) => task.done)];
}

export function openCount(tasks: readonly Task[]): number {
  return tasks.reduce((count, task) => (task.done ? count : count + 1), 0);
}

// One shown row up or down: an open task moves among the open ones, a done task among the done.
export function stepTask(tasks: readonly Task[], id: string, step: Step): Task[] | null {
  return stepInList(tasks, id, step, (a, b) => a.done === b.done);
}

// The task's 1-based row in the shown order, 0 when it is not in the list.
export function shownPosition(tasks: readonly Task[], id: string): number {
  return displayGroups(tasks).flat().findIndex((task) => task.id === id) + 1;
}
