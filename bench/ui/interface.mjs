// Interface figures of the real program, timed in the page from the user's action to the next
// painted frame, each against a baseline measured in the same run:
//   adding and ticking a task with 1,000 tasks present vs with 10;
//   a keystroke in the scratchpad holding 1 KB, 100 KB and 1 MB, with 1,000 tasks, vs a bare text
//   area holding the same text in the same web view, and 1 MB vs 1 KB;
//   a real Ctrl+V of 1 MB of text from the X clipboard into the scratchpad vs into a bare text area;
//   Ctrl+V of the 4K screenshot to the save dialog, and Save to the flash message, vs libpng's
//   default encode of the same pixels (bench_codec's baseline row).
// Prints table rows: | figure | value | baseline | ratio | target |
// Arguments pick parts: node bench/ui/interface.mjs paste
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch } from '../../tests/e2e/lib/app.mjs';
import { Clipboard } from '../../tests/e2e/lib/clipboard.mjs';
import { ensure_display, release_display } from '../../tests/e2e/lib/display.mjs';
import { REPO_ROOT, make_user_dirs } from '../../tests/e2e/lib/paths.mjs';
import { wait_until } from '../../tests/e2e/lib/processes.mjs';
import { read_app_data, write_app_data } from '../../tests/e2e/lib/runs.mjs';
import { SCRATCHPAD } from '../../tests/e2e/lib/scratchpad.mjs';
import { focus_window, press_keys } from '../../tests/e2e/lib/user_input.mjs';
import { find_window } from '../../tests/e2e/lib/x11.mjs';
import { median, row } from '../bridge/table.mjs';
import { libpng_baseline_ms } from '../codec/libpng_baseline.mjs';
import * as timing from './page_timing.mjs';

const build_dir = process.env.KELVARN_BUILD_DIR || path.join(REPO_ROOT, 'build');
const FIXTURE = path.join(REPO_ROOT, '..', 'shared', 'fixtures', 'screenshot-3840x2160.png');
const REPEATS = Number(process.env.KELVARN_BENCH_UI_REPEATS || 30);
const PASTES = 5;
const TEXT_PASTES = 3;

const tasks = (count) => Array.from({ length: count }, (_, i) => ({ id: `b${i}`, text: `task number ${i}`, done: false }));

// A program run on folders prepared with `app_data`.
async function start_with(app_data) {
  const dirs = make_user_dirs();
  write_app_data(dirs, app_data);
  const app = await launch({ dirs });
  await wait_until(() => app.script('return document.querySelector(".title-bar") !== null'), {
    timeout_ms: 30000,
    what: 'the loaded view',
  });
  return { app, dirs };
}

async function stop_run({ app, dirs }) {
  await app.close();
  dirs.remove();
}

async function task_figures(count) {
  const run = await start_with({ tasks: tasks(count) });
  try {
    const add = await run.app.script(timing.ADD_TASKS, REPEATS);
    const tick = await run.app.script(timing.TICK_TASKS, REPEATS);
    return { add: median(add), tick: median(tick) };
  } finally {
    await stop_run(run);
  }
}

// Times of `count` real key presses (the letter x) typed into the field or editor matched by
// `selector`, one at a time.
async function key_times(app, selector, count) {
  const window_id = await find_window(app.display);
  await app.script(timing.CARET_AT_END, selector);
  await focus_window(app.display, window_id);
  const times = [];
  while (times.length < count) {
    await app.script(timing.ARM_KEY);
    await press_keys(app.display, 'x');
    times.push(await app.script(timing.KEY_TIME));
  }
  return times;
}

async function typing_figures(text) {
  const run = await start_with({ tasks: tasks(1000), scratchpad: text });
  try {
    const app_ms = median(await key_times(run.app, SCRATCHPAD, REPEATS));
    // The program's save of the typed text comes 800 ms after the last key; it must not land
    // in the middle of the baseline's keys.
    await wait_until(() => read_app_data(run.dirs)?.scratchpad?.length === text.length + REPEATS, {
      timeout_ms: 20000,
      what: 'the typed text to be saved',
    });
    await run.app.script(timing.BARE_TEXTAREA, text);
    const bare_ms = median(await key_times(run.app, '#bare', REPEATS));
    return { app_ms, bare_ms };
  } finally {
    await stop_run(run);
  }
}

// A real Ctrl+V of `text` held by xclip, into the scratchpad and then into a bare text area in
// the same web view, each emptied before each paste.
async function text_paste_figures(text) {
  const run = await start_with({ tasks: tasks(1000) });
  const { display } = run.app;
  const clipboard = new Clipboard(display);
  try {
    await clipboard.hold_text(text);
    const window_id = await find_window(display);
    const paste_into = async (selector) => {
      const times = [];
      for (let i = 0; i < TEXT_PASTES; i++) {
        await run.app.script(timing.ARM_PASTE, selector);
        await focus_window(display, window_id);
        await press_keys(display, 'ctrl+v');
        times.push(await run.app.script(timing.PASTE_TIME));
      }
      return median(times);
    };
    const app_ms = await paste_into(SCRATCHPAD);
    await wait_until(() => read_app_data(run.dirs)?.scratchpad === text, {
      timeout_ms: 30000,
      what: 'the pasted text to be saved whole',
    });
    await run.app.script(timing.BARE_TEXTAREA, '');
    const bare_ms = await paste_into('#bare');
    const bare_length = await run.app.script('return document.querySelector("#bare").value.length');
    if (bare_length !== text.length) throw new Error(`the bare text area holds ${bare_length} characters`);
    return { app_ms, bare_ms };
  } finally {
    await clipboard.clear();
    await stop_run(run);
  }
}

// `size` characters of lines of text.
const text_of_size = (size) => '0123456789abcdef ghijklmnopqrstuvwxyz\n'.repeat(Math.ceil(size / 38)).slice(0, size);

async function paste_in(folder, clipboard) {
  const run = await start_with({ holsters: [{ id: 'h1', name: 'Bench', path: folder }], activeHolsterId: 'h1' });
  try {
    await clipboard.hold_png_file(FIXTURE);
    const to_dialog = [];
    const to_preview = [];
    const to_flash = [];
    for (let i = 0; i < PASTES; i++) {
      await wait_until(() => run.app.script('return document.querySelector(".flash-message") === null'), {
        timeout_ms: 10000,
        what: 'the last flash message to go',
      });
      const painted = await run.app.script(timing.PASTE_TO_DIALOG);
      to_dialog.push(painted.dialog);
      to_preview.push(painted.preview);
      const saved = await run.app.script(timing.SAVE_TO_FLASH);
      if (!saved.text.startsWith('Saved ')) throw new Error(`the save failed: ${saved.text}`);
      to_flash.push(saved.ms);
    }
    if (!readdirSync(folder).some((name) => name.endsWith('.png'))) throw new Error('no PNG file was written');
    return { to_dialog: median(to_dialog), to_preview: median(to_preview), to_flash: median(to_flash) };
  } finally {
    await stop_run(run);
  }
}

// The parts named on the command line (tasks, typing, paste), or all of them.
const PARTS =
  process.argv.length > 2 ? new Set(process.argv.slice(2)) : new Set(['tasks', 'typing', 'paste', 'text-paste']);

async function main() {
  if (!process.env.KELVARN_BINARY) process.env.KELVARN_BINARY = path.join(build_dir, 'kelvarn');
  try {
    if (PARTS.has('tasks')) {
      const small = await task_figures(10);
      const large = await task_figures(1000);
      console.error(`tasks: 10 -> add ${small.add} tick ${small.tick}; 1000 -> add ${large.add} tick ${large.tick}`);
      console.log(row('add a task to next frame, 1,000 tasks vs 10 (ms)', large.add, small.add, '<= 1.25'));
      console.log(row('tick a task to next frame, 1,000 tasks vs 10 (ms)', large.tick, small.tick, '<= 1.25'));
    }
    if (PARTS.has('typing')) {
      const typing = await typing_figures('0123456789abcdef\n'.repeat(6024).slice(0, 102400));
      console.log(row('scratchpad key to next frame, 100 KB, 1,000 tasks vs bare text area (ms)', typing.app_ms, typing.bare_ms, '<= 1.10'));
      const small = await typing_figures(text_of_size(1024));
      const large = await typing_figures(text_of_size(1024 * 1024));
      console.error(`typing: 1 KB ${small.app_ms} (bare ${small.bare_ms}); 1 MB ${large.app_ms} (bare ${large.bare_ms})`);
      console.log(row('scratchpad key to next frame, 1 MB vs 1 KB, 1,000 tasks (ms)', large.app_ms, small.app_ms, '<= 1.5'));
      console.log(row('scratchpad key to next frame, 1 MB, 1,000 tasks vs bare text area (ms)', large.app_ms, large.bare_ms, '<= 0.1'));
      console.log(row('scratchpad key to next frame, 1 KB, 1,000 tasks vs bare text area (ms)', small.app_ms, small.bare_ms, '<= 2'));
    }
    if (PARTS.has('text-paste')) {
      const pasted = await text_paste_figures(text_of_size(1024 * 1024));
      console.log(row('Ctrl+V of 1 MB of text to next frame, scratchpad vs bare text area (ms)', pasted.app_ms, pasted.bare_ms, '<= 0.2'));
    }
    if (PARTS.has('paste')) {
      const pasted = await paste_in_folder();
      const baseline = libpng_baseline_ms(build_dir, FIXTURE);
      console.log(row('Ctrl+V to save dialog painted, 4K screenshot vs libpng default encode (ms)', pasted.to_dialog, baseline, '<= 0.6', 0));
      console.log(row('Ctrl+V to preview painted in the save dialog, 4K screenshot vs libpng default encode (ms)', pasted.to_preview, baseline, '<= 1.0', 0));
      console.log(row('Save to file written and flash shown, 4K screenshot vs libpng default encode (ms)', pasted.to_flash, baseline, '<= 0.3', 0));
    }
  } finally {
    await release_display();
  }
}

async function paste_in_folder() {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-bench-ui-'));
  let clipboard = null;
  try {
    clipboard = new Clipboard(await ensure_display());
    return await paste_in(folder, clipboard);
  } finally {
    if (clipboard) await clipboard.clear();
    rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`interface benchmark failed: ${error.message}`);
  process.exitCode = 1;
});
