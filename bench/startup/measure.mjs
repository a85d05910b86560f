// Cold start (process start to the page's first script) and idle memory (RSS and PSS of the
// program with its WebKit processes, after settling), for the program and for a bare WebKitGTK
// window, median of several runs each, interleaved so that both see the same machine state.
// Prints table rows: | figure | value | baseline | ratio | target |
import { existsSync } from 'node:fs';
import path from 'node:path';
import { ensure_display, release_display } from '../../tests/e2e/lib/display.mjs';
import { make_user_dirs, user_env, REPO_ROOT } from '../../tests/e2e/lib/paths.mjs';
import { start_session_bus } from '../../tests/e2e/lib/session_bus.mjs';
import { start, sleep, wait_until } from '../../tests/e2e/lib/processes.mjs';
import { end_tree, tree_memory } from './process_tree.mjs';
import { median, row } from '../bridge/table.mjs';

const build_dir = process.env.KELVARN_BUILD_DIR || path.join(REPO_ROOT, 'build');
const runs = Number(process.env.KELVARN_BENCH_RUNS || 5);
const settle_ms = Number(process.env.KELVARN_BENCH_SETTLE_MS || 4000);
const probe = path.join(build_dir, 'bench', 'startup', 'libfirst_script_probe.so');
const programs = {
  kelvarn: path.join(build_dir, 'kelvarn'),
  baseline: path.join(build_dir, 'bench', 'startup', 'bench_baseline_webview'),
};

async function one_run(binary, display) {
  const dirs = make_user_dirs();
  const bus = await start_session_bus(dirs);
  let child = null;
  try {
    const env = user_env(dirs, display, { DBUS_SESSION_BUS_ADDRESS: bus.address, LD_PRELOAD: probe });
    const started = process.hrtime.bigint();
    child = start(binary, [], { env });
    const marker = await wait_until(() => /kelvarn-bench first-script (\d+)/.exec(child.output), {
      timeout_ms: 60000,
      interval_ms: 5,
      what: `the first page script of ${path.basename(binary)} (${child.output.slice(-400)})`,
    });
    const cold_ms = Number(BigInt(marker[1]) - started) / 1e6;
    await sleep(settle_ms);
    if (child.exitCode !== null) throw new Error(`${binary} exited early: ${child.output.slice(-400)}`);
    const memory = tree_memory(child.pid);
    return { cold_ms, ...memory };
  } finally {
    if (child) await end_tree(child);
    await bus.stop();
    dirs.remove();
  }
}

async function main() {
  for (const file of [probe, ...Object.values(programs)]) {
    if (!existsSync(file)) throw new Error(`${file} is missing; build first`);
  }
  const display = await ensure_display();
  const results = { kelvarn: [], baseline: [] };
  for (let i = 0; i < runs; i++) {
    for (const name of ['baseline', 'kelvarn']) {
      const result = await one_run(programs[name], display);
      results[name].push(result);
      console.error(
        `startup run ${i + 1}/${runs} ${name}: ${result.cold_ms.toFixed(0)} ms, ` +
          `RSS ${(result.rss_kib / 1024).toFixed(0)} MiB, PSS ${(result.pss_kib / 1024).toFixed(0)} MiB ` +
          `(${result.names.join(' ')})`,
      );
    }
  }
  await release_display();
  const figure = (name, key) => median(results[name].map((r) => r[key]));
  console.log(row('cold start to first page script (ms)', figure('kelvarn', 'cold_ms'), figure('baseline', 'cold_ms'), '<= 1.10', 0));
  const mib = (key) => [figure('kelvarn', key) / 1024, figure('baseline', key) / 1024];
  console.log(row('idle memory RSS, all processes (MiB)', ...mib('rss_kib'), '<= 1.10', 0));
  console.log(row('idle memory PSS, all processes (MiB)', ...mib('pss_kib'), '<= 1.10', 0));
}

main().catch((error) => {
  console.error(`startup benchmark failed: ${error.message}`);
  process.exitCode = 1;
});
