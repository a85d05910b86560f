// Quick-save figures of the real program, each against a baseline measured in the same run:
//   the global shortcut pressed (by a long-lived XTest client) to the file written and the
//   desktop notification sent, with the 4K screenshot fixture on the clipboard, vs libpng's
//   default encode of the same pixels (bench_codec's baseline row);
//   a quick save of a 200 MB file copied in a file manager vs `cp` of the same file;
//   a key typed in the scratchpad during that copy, to the next painted frame, vs the same key
//   with nothing being copied.
// Prints table rows: | figure | value | baseline | ratio | target |
import { randomFillSync } from 'node:crypto';
import { closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readdirSync, rmSync, writeSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch } from '../../tests/e2e/lib/app.mjs';
import { c_tool } from '../../tests/e2e/lib/c_tools.mjs';
import { Clipboard } from '../../tests/e2e/lib/clipboard.mjs';
import { ensure_display, release_display } from '../../tests/e2e/lib/display.mjs';
import { REPO_ROOT, make_user_dirs } from '../../tests/e2e/lib/paths.mjs';
import { run, sleep, start, stop, wait_until } from '../../tests/e2e/lib/processes.mjs';
import { start_notifications } from '../../tests/e2e/lib/quick_save.mjs';
import { write_app_data } from '../../tests/e2e/lib/runs.mjs';
import { SCRATCHPAD } from '../../tests/e2e/lib/scratchpad.mjs';
import { focus_window } from '../../tests/e2e/lib/user_input.mjs';
import { find_window } from '../../tests/e2e/lib/x11.mjs';
import { median, row } from '../bridge/table.mjs';
import { libpng_baseline_ms } from '../codec/libpng_baseline.mjs';
import * as timing from '../ui/page_timing.mjs';

const build_dir = process.env.KELVARN_BUILD_DIR || path.join(REPO_ROOT, 'build');
const FIXTURE = path.join(REPO_ROOT, '..', 'shared', 'fixtures', 'screenshot-3840x2160.png');
const SAVES = 5;
const COPIES = 5;
const LARGE_BYTES = 200 * 1024 * 1024;

// The program on fresh folders with one active holster, and the desktop's notification service
// on its session bus with a recorder of the calls it gets.
async function start_program(folder) {
  const dirs = make_user_dirs();
  write_app_data(dirs, { holsters: [{ id: 'h1', name: 'Bench', path: folder }], activeHolsterId: 'h1' });
  const app = await launch({ dirs });
  await wait_until(() => app.script('return document.querySelector(".title-bar") !== null'), {
    timeout_ms: 30000,
    what: 'the loaded view',
  });
  const notices = await start_notifications(app);
  const notified = () => notices.summaries().length;
  const end = async () => {
    await notices.stop();
    await app.close();
    dirs.remove();
  };
  return { app, notified, end };
}

// Polls every millisecond or two until `done()` holds; answers the time it first held.
async function time_until(done, timeout_ms = 60000) {
  const give_up = performance.now() + timeout_ms;
  while (performance.now() < give_up) {
    if (done()) return performance.now();
    await sleep(1);
  }
  throw new Error('no end within the time bound');
}

// As the interface benchmark's key timing, but for the letter x only: the shortcut's own Ctrl and
// Alt reach the page first. Also keeps the wall-clock time the page got it, to tell whether it
// came while the copy ran.
const ARM_X = `
  ${timing.NEXT_FRAME}
  window.__keyAt = null;
  window.__key = new Promise((resolve, reject) => {
    const onKey = (event) => {
      if (event.key !== 'x') return;
      window.removeEventListener('keydown', onKey, true);
      window.__keyAt = Date.now();
      const started = performance.now();
      setTimeout(() => frame().then(() => resolve(performance.now() - started)), 0);
    };
    window.addEventListener('keydown', onKey, true);
    setTimeout(() => reject(new Error('no key within 60 s')), 60000);
  });
  return frame().then(() => true);`;

const key = (display, ...names) => run('xdotool', ['key', ...names], { env: { ...process.env, DISPLAY: display } });

// One XTest client for the whole figure (key_presser.c), already connected: a press costs no
// process start-up, which a fresh xdotool per press would add to every figure.
async function start_key_presser(display) {
  const { binary } = c_tool('bench/quicksave/key_presser.c', { modules: ['x11', 'xtst'] });
  const child = start(binary, [], { env: { ...process.env, DISPLAY: display }, stdio: ['pipe', 'pipe', 'pipe'] });
  await wait_until(() => child.output.includes('ready') || child.exitCode !== null, { what: 'the key presser' });
  if (child.exitCode !== null) throw new Error(`the key presser failed: ${child.output}`);
  return {
    // Answers at once: the figure starts as the combination is handed over.
    press: (combination) => child.stdin.write(`${combination}\n`),
    stop: () => stop(child),
  };
}

// From the key press to both the file in the folder and the Notify call recorded.
async function shortcut_figure(folder, clipboard) {
  const program = await start_program(folder);
  const keys = await start_key_presser(program.app.display);
  try {
    await clipboard.hold_png_file(FIXTURE);
    const times = [];
    for (let i = 0; i < SAVES; i++) {
      for (const name of readdirSync(folder)) rmSync(path.join(folder, name));
      const calls = program.notified();
      const started = performance.now();
      keys.press('ctrl+alt+v');
      const ended = await time_until(() => readdirSync(folder).length === 1 && program.notified() > calls);
      times.push(ended - started);
      await sleep(300);
    }
    console.error(`quick save shortcut: ${times.map((t) => t.toFixed(0)).join(', ')} ms`);
    return median(times);
  } finally {
    await keys.stop();
    await program.end();
  }
}

function write_large_file(file) {
  const chunk = Buffer.alloc(8 * 1024 * 1024);
  const fd = openSync(file, 'w');
  try {
    for (let written = 0; written < LARGE_BYTES; written += chunk.length) {
      randomFillSync(chunk);
      writeSync(fd, chunk, 0, Math.min(chunk.length, LARGE_BYTES - written));
    }
  } finally {
    closeSync(fd);
  }
}

async function cp_figure(source, folder) {
  const times = [];
  for (let i = 0; i < COPIES; i++) {
    const target = path.join(folder, 'cp-copy');
    const started = performance.now();
    const result = await run('cp', [source, target], { timeout_ms: 120000 });
    times.push(performance.now() - started);
    if (result.code !== 0) throw new Error(`cp failed: ${result.stderr}`);
    rmSync(target);
  }
  return median(times);
}

// The quick save of the large file, and a key typed into the scratchpad right after the shortcut,
// while the copy runs; then the same key with nothing being copied.
async function copy_figures(source, folder, clipboard) {
  const program = await start_program(folder);
  const { app } = program;
  try {
    await clipboard.hold_bytes('x-special/gnome-copied-files', Buffer.from(`copy\nfile://${encodeURI(source)}`));
    const window_id = await find_window(app.display);
    await app.script(timing.CARET_AT_END, SCRATCHPAD);
    await focus_window(app.display, window_id);
    const copy_ms = [];
    const key_busy = [];
    let keys_during_copy = 0;
    for (let i = 0; i < COPIES; i++) {
      await app.script(ARM_X);
      const started = performance.now();
      await key(app.display, 'ctrl+alt+v', 'x');
      const copied = await time_until(() => readdirSync(folder).length === 1);
      const copied_at = Date.now() - (performance.now() - copied);
      copy_ms.push(copied - started);
      key_busy.push(await app.script(timing.KEY_TIME));
      if ((await app.script('return window.__keyAt;')) < copied_at) keys_during_copy += 1;
      rmSync(path.join(folder, readdirSync(folder)[0]));
      await sleep(500);
    }
    const key_idle = [];
    for (let i = 0; i < COPIES; i++) {
      await app.script(ARM_X);
      await key(app.display, 'x');
      key_idle.push(await app.script(timing.KEY_TIME));
    }
    console.error(`quick save copy: ${copy_ms.map((t) => t.toFixed(0)).join(', ')} ms; keys answered during the copy: ${keys_during_copy} of ${COPIES}`);
    return { copy: median(copy_ms), key_busy: median(key_busy), key_idle: median(key_idle) };
  } finally {
    await program.end();
  }
}

async function main() {
  if (!process.env.KELVARN_BINARY) process.env.KELVARN_BINARY = path.join(build_dir, 'kelvarn');
  if (!existsSync(FIXTURE)) throw new Error(`${FIXTURE} is missing`);
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-bench-quick-save-'));
  const holster = path.join(folder, 'holster');
  const source = path.join(folder, 'large.bin');
  let clipboard = null;
  try {
    clipboard = new Clipboard(await ensure_display());
    mkdirSync(holster);
    const shortcut = await shortcut_figure(holster, clipboard);
    const baseline = libpng_baseline_ms(build_dir, FIXTURE);
    console.log(row('shortcut to file written and notification sent, 4K screenshot vs libpng default encode (ms)', shortcut, baseline, '<= 0.15', 0));
    write_large_file(source);
    const cp = await cp_figure(source, holster);
    const copied = await copy_figures(source, holster, clipboard);
    console.log(row('quick save of a 200 MB file vs cp (ms)', copied.copy, cp, '<= 1.2', 0));
    console.log(row('scratchpad key to next frame during that copy vs idle (ms)', copied.key_busy, copied.key_idle, '<= 1.5'));
  } finally {
    if (clipboard) await clipboard.clear();
    await release_display();
    rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`quick-save benchmark failed: ${error.message}`);
  process.exitCode = 1;
});
