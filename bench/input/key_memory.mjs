// Memory that the window's own process keeps for every key press typed into a text field, for
// the program and for a bare WebKitGTK window with one text area (bench/startup's baseline), both
// sent the same real X key presses in the same run. The engine keeps a record of every key press
// it forwards to the page for the page's whole life unless the page has it let go of them
// (ui/src/app/inputRecords.ts); this shows how much the bare window keeps and what the program
// keeps instead.
// Prints table rows: | figure | value | baseline | ratio | target |
//   KELVARN_BENCH_KEYS=N   key presses measured per program (default 20000)
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { ensure_display, release_display } from '../../tests/e2e/lib/display.mjs';
import { make_user_dirs, user_env, REPO_ROOT } from '../../tests/e2e/lib/paths.mjs';
import { start_session_bus } from '../../tests/e2e/lib/session_bus.mjs';
import { start, run, sleep } from '../../tests/e2e/lib/processes.mjs';
import { find_window, window_geometry } from '../../tests/e2e/lib/x11.mjs';
import { end_tree } from '../startup/process_tree.mjs';
import { row } from '../bridge/table.mjs';

const build_dir = process.env.KELVARN_BUILD_DIR || path.join(REPO_ROOT, 'build');
const keys = Number(process.env.KELVARN_BENCH_KEYS || 20000);
const warm_up_keys = 1000;
const keys_per_call = 100;
const settle_ms = 4000;

// Where a click lands in each window's text field: the program's scratchpad fills the lower
// part of its window above the two buttons; the baseline's text area fills the whole window.
const programs = {
  kelvarn: {
    binary: path.join(build_dir, 'kelvarn'),
    args: [],
    title: 'Kelvarn',
    field: (g) => ({ x: g.x + Math.round(g.width / 2), y: g.y + g.height - 120 }),
  },
  baseline: {
    binary: path.join(build_dir, 'bench', 'startup', 'bench_baseline_webview'),
    args: ['--text-field'],
    title: 'Baseline',
    field: (g) => ({ x: g.x + Math.round(g.width / 2), y: g.y + Math.round(g.height / 2) }),
  },
};

async function xdotool(display, args) {
  const result = await run('xdotool', args, { env: { ...process.env, DISPLAY: display }, timeout_ms: 60000 });
  if (result.code !== 0) throw new Error(`xdotool ${args.slice(0, 3).join(' ')} failed: ${result.stderr.trim()}`);
}

// Left and Right in turn: real key presses that reach the field but change nothing in it, so
// that neither the page's text nor its edit history grows while the engine's records are counted.
async function press_keys(display, count) {
  for (let sent = 0; sent < count; sent += keys_per_call) {
    const batch = Math.min(keys_per_call, count - sent);
    const names = Array.from({ length: batch }, (_, i) => (i % 2 ? 'Right' : 'Left'));
    await xdotool(display, ['key', '--delay', '2', ...names]);
  }
}

function private_kib(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(/^Private_Dirty:\s+(\d+) kB/m.exec(rollup)?.[1] ?? NaN);
}

async function bytes_per_key(program, display) {
  const dirs = make_user_dirs();
  const bus = await start_session_bus(dirs);
  let child = null;
  try {
    child = start(program.binary, program.args, {
      env: user_env(dirs, display, { DBUS_SESSION_BUS_ADDRESS: bus.address }),
    });
    const id = await find_window(display, program.title, 60000);
    await sleep(settle_ms);
    const spot = program.field(await window_geometry(display, id));
    await xdotool(display, ['windowfocus', '--sync', id]);
    await xdotool(display, ['mousemove', '--sync', String(spot.x), String(spot.y), 'click', '1']);
    await press_keys(display, warm_up_keys);
    await sleep(1000);
    const before = private_kib(child.pid);
    await press_keys(display, keys);
    await sleep(1000);
    const after = private_kib(child.pid);
    if (child.exitCode !== null) throw new Error(`${program.binary} exited: ${child.output.slice(-400)}`);
    console.error(`key memory ${program.title}: ${before} -> ${after} KiB private over ${keys} key presses`);
    return ((after - before) * 1024) / keys;
  } finally {
    if (child) await end_tree(child);
    await bus.stop();
    dirs.remove();
  }
}

async function main() {
  for (const program of Object.values(programs)) {
    if (!existsSync(program.binary)) throw new Error(`${program.binary} is missing; build first`);
  }
  const display = await ensure_display();
  const baseline = await bytes_per_key(programs.baseline, display);
  const kelvarn = await bytes_per_key(programs.kelvarn, display);
  await release_display();
  console.log(row('window process memory kept per key press (bytes)', kelvarn, baseline, '<= 1.10', 0));
}

main().catch((error) => {
  console.error(`key memory benchmark failed: ${error.message}`);
  process.exitCode = 1;
});
