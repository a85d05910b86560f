import type { Task } from '../../state/types';
import { displayGroups } from './taskOps';

// The shown rows are grouped into runs, each its own element and its own memoised component, so
// that adding, ticking or moving one task lays out and re-renders one or two runs instead of the
// whole list. A run starts at a task whose id hashes to a boundary, so where the runs split
// depends on the tasks themselves, not on their positions: a change in one place leaves every
// other run exactly as it was.

export interface TaskChunk {
  key: string;
  tasks: Task[];
}

// About this many tasks per run; a run never grows past the cap, whatever the ids are.
const CHUNK_SPREAD = 32;
export const CHUNK_CAP = 128;

// FNV-1a over the id's UTF-16 units: cheap, and spreads short ids such as "a7k2m9x" well.
function idHash(id: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < id.length; i++) {
    hash ^= id.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193);
  }
  return hash >>> 0;
}

export const startsRun = (task: Task) => idHash(task.id) % CHUNK_SPREAD === 0;

function splitGroup(group: readonly Task[], prefix: string, into: TaskChunk[]) {
  const keys = new Set<string>();
  // Ids are not checked for uniqueness, so a repeated one gets a numbered key of its own.
  const keyFor = (base: string) => {
    let key = base;
    for (let n = 2; keys.has(key); n++) key = `${base}#${n}`;
    keys.add(key);
    return key;
  };
  let current: Task[] = [];
  let key = keyFor(`${prefix}:head`);
  for (const task of group) {
    if (current.length > 0 && (startsRun(task) || current.length >= CHUNK_CAP)) {
      into.push({ key, tasks: current });
      current = [];
      key = keyFor(`${prefix}:${task.id}`);
    }
    current.push(task);
  }
  if (current.length > 0) into.push({ key, tasks: current });
}

const sameTasks = (a: readonly Task[], b: readonly Task[]) =>
  a.length === b.length && a.every((task, i) => task === b[i]);

// The runs of the shown order: the open tasks in stored order, then the done ones. A run whose
// tasks are the very same objects as in `previous` keeps its old array, so its component skips.
export function chunkTasks(
  tasks: readonly Task[],
  previous: readonly TaskChunk[] = [],
): TaskChunk[] {
  const chunks: TaskChunk[] = [];
  const [open, done] = displayGroups(tasks);
  splitGroup(open, 'open', chunks);
  splitGroup(done, 'done', chunks);
  const before = new Map(previous.map((chunk) => [chunk.key, chunk.tasks]));
  for (const chunk of chunks) {
    const old = before.get(chunk.key);
    if (old !== undefined && sameTasks(old, chunk.tasks)) chunk.tasks = old;
  }
  return chunks;
}
