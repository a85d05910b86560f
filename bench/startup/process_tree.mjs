// A program and all of its helper processes (WebKit's web and network processes, their
// sandbox wrappers), and the memory that they hold together.
import { readFileSync } from 'node:fs';
import { child_pids, is_alive, stop, wait_until } from '../../tests/e2e/lib/processes.mjs';

export function process_tree(root) {
  const found = [root];
  for (let i = 0; i < found.length; i++) found.push(...child_pids(found[i]));
  return found;
}

// Summed resident and proportional set sizes in KiB, from /proc/<pid>/smaps_rollup.
export function tree_memory(root) {
  let rss = 0;
  let pss = 0;
  const names = [];
  for (const pid of process_tree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      names.push(readFileSync(`/proc/${pid}/comm`, 'utf8').trim());
    } catch {
      // a process that ended meanwhile holds nothing
    }
  }
  return { rss_kib: rss, pss_kib: pss, names };
}

// Stops a program and makes sure that its helpers are gone too: they end when their parent's
// connection closes, or are killed after a while.
export async function end_tree(child) {
  const pids = process_tree(child.pid);
  await stop(child, 3000);
  try {
    await wait_until(() => pids.every((pid) => !is_alive(pid)), { timeout_ms: 5000, what: 'helpers to end' });
  } catch {
    for (const pid of pids.filter(is_alive)) process.kill(pid, 'SIGKILL');
  }
}
