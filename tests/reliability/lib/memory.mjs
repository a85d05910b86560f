// Memory of the program and every process it started (the engine's web and network processes),
// read from /proc/<pid>/smaps_rollup: RSS counts shared pages once per process, PSS shares them
// out, so the PSS sum is what the program really costs the machine. PSS also moves when other
// programs map the same libraries; the private dirty pages (heaps) are the processes' own alone.
import { readFileSync } from 'node:fs';
import { child_pids, process_name } from '../../e2e/lib/processes.mjs';

export function process_tree(pid) {
  const found = [pid];
  for (let i = 0; i < found.length; ++i) found.push(...child_pids(found[i]));
  return found;
}

function rollup(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0);
    return { rss_kb: field('Rss'), pss_kb: field('Pss'), private_kb: field('Private_Dirty') };
  } catch {
    return { rss_kb: 0, pss_kb: 0, private_kb: 0 }; // the process ended while we looked
  }
}

// The sums over the whole tree, and the PSS and private memory of each kind of process (by command
// name) in `by_name` and `private_by_name`, so that a growth can be put down to the program or to
// one of the engine's processes.
export function sample_memory(pid) {
  const pids = process_tree(pid);
  const sample = {
    at_ms: Date.now(),
    processes: pids.length,
    rss_kb: 0,
    pss_kb: 0,
    private_kb: 0,
    by_name: {},
    private_by_name: {},
  };
  for (const each of pids) {
    const { rss_kb, pss_kb, private_kb } = rollup(each);
    sample.rss_kb += rss_kb;
    sample.pss_kb += pss_kb;
    sample.private_kb += private_kb;
    const name = process_name(each) ?? String(each);
    sample.by_name[name] = (sample.by_name[name] ?? 0) + pss_kb;
    sample.private_by_name[name] = (sample.private_by_name[name] ?? 0) + private_kb;
  }
  return sample;
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The curve of one figure over the samples: start, level after the warm-up and at the end (medians
// of a few samples each, against noise), maximum, and the growth from warm-up to end in percent.
export function memory_curve(samples, key, warm_up_share = 0.1, window = 3) {
  const values = samples.map((sample) => sample[key]);
  const warm_index = Math.min(Math.ceil(values.length * warm_up_share), values.length - window);
  const warm = median(values.slice(warm_index, warm_index + window));
  const end = median(values.slice(-window));
  return {
    start: values[0],
    warm,
    end,
    max: Math.max(...values),
    growth_percent: ((end - warm) / warm) * 100,
  };
}
