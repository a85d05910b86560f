// Scripted use of the real program in a loop (tasks added, edited, ticked and deleted; typing in
// the scratchpad; a pasted image and a note saved into a real holster folder; sections resized;
// the text size changed) while the memory of all its processes is sampled: after a warm-up it
// may not grow by more than 10 %. An hour in the long mode; RELIABILITY_SOAK_SECONDS overrides.
import assert from 'node:assert/strict';
import { test, after } from 'node:test';
import { existsSync, mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { launch } from '../e2e/lib/app.mjs';
import { LONG, pick, figure } from './lib/mode.mjs';
import { memory_curve, sample_memory } from './lib/memory.mjs';
import { release_display } from '../e2e/lib/display.mjs';
import { keep_evidence } from '../e2e/lib/evidence.mjs';
import { Clipboard } from '../e2e/lib/clipboard.mjs';
import { make_user_dirs, REPO_ROOT } from '../e2e/lib/paths.mjs';
import { Key, click, double_click, element, shown_texts, type_into, wait_for_view } from '../e2e/lib/page.mjs';
import { wait_until } from '../e2e/lib/processes.mjs';
import { drag, element_centre } from '../e2e/lib/pointer.mjs';
import { write_app_data } from '../e2e/lib/runs.mjs';
import { focus_window, press_keys } from '../e2e/lib/user_input.mjs';
import { find_window } from '../e2e/lib/x11.mjs';

const SECONDS = Number(process.env.RELIABILITY_SOAK_SECONDS ?? pick(80, 3600));
const SAMPLE_EVERY_MS = pick(2000, 20000);
// A short run is mostly start-up: its warm-up is a larger share of it.
const WARM_UP_SHARE = pick(0.3, 0.1);
// A short run cannot reach a steady state: it only shows that nothing runs away.
const GROWTH_LIMIT_PERCENT = pick(100, 10);
const IMAGE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SELECT_ALL = Key.chord(Key.CONTROL, 'a');
const HOLSTER = { id: 'soakh01', name: 'Soak' };

after(() => release_display());

const row_part = (app, text, part) =>
  app.script(
    `const row = [...document.querySelectorAll('.task-row')].find((r) => r.querySelector('.task-row__text')?.textContent === arguments[0]);
     if (!row) return false;
     row.querySelector(arguments[1]).click();
     return true;`,
    text,
    part,
  );

async function wait_for_tasks(app, accept, what) {
  let seen = null;
  await wait_until(
    async () => {
      seen = await shown_texts(app);
      return accept(seen);
    },
    { timeout_ms: 10000, what: `${what} (shown: ${JSON.stringify(seen)})` },
  );
}

async function task_round(app, n) {
  const names = [`soak ${n} a`, `soak ${n} b`, `soak ${n} c`];
  for (const name of names) await type_into(app, '.task-add__input', name, Key.ENTER);
  await wait_for_tasks(app, (texts) => names.every((name) => texts.includes(name)), 'the added tasks');
  // Edit the first: a double click may be split in two on a busy machine; a user tries again.
  const edited = `soak ${n} edited`;
  const editing = () => app.script('return document.activeElement?.matches(".task-row__edit") === true');
  for (let attempt = 1; !(await editing()); ++attempt) {
    assert.ok(attempt <= 3, 'the edit field opens on a double click');
    const text = (await app.session.findElements({ css: '.task-row__text' })).at(-3);
    await double_click(app, text);
    await wait_until(editing, { timeout_ms: 2000, what: 'editing' }).catch(() => false);
  }
  await type_into(app, '.task-row__edit', SELECT_ALL);
  await type_into(app, '.task-row__edit', Key.BACK_SPACE);
  await type_into(app, '.task-row__edit', edited, Key.ENTER);
  await wait_for_tasks(app, (texts) => texts.includes(edited), 'the edited task');
  assert.equal(await row_part(app, names[1], '.task-row__check'), true, 'tick');
  for (const name of [edited, names[1], names[2]]) {
    await wait_until(() => row_part(app, name, '.task-row__delete'), { timeout_ms: 5000, what: `delete ${name}` });
  }
  await wait_for_tasks(app, (texts) => texts.length === 0, 'the list to be empty again');
  return 4;
}

// Names the open save dialog's file and confirms; waits for the file and removes it again, so
// that an hour of saving does not fill the disk.
async function save_through_dialog(app, folder, name, extension) {
  await wait_until(() => app.script('return document.activeElement?.matches(".save-dialog-input") === true'), {
    timeout_ms: 10000,
    what: 'the save dialog with the focus in its name field',
  });
  await type_into(app, '.save-dialog-input', SELECT_ALL);
  await type_into(app, '.save-dialog-input', name, Key.ENTER);
  const file = path.join(folder, `${name}${extension}`);
  await wait_until(() => existsSync(file), { timeout_ms: 15000, what: `${file} to be saved` });
  await wait_until(() => app.script('return document.querySelector(".save-dialog") === null'), {
    what: 'the dialog to close',
  });
  rmSync(file);
}

async function note_round(app, folder, n) {
  await type_into(app, '.scratchpad-text', SELECT_ALL);
  await type_into(app, '.scratchpad-text', Key.BACK_SPACE);
  await type_into(app, '.scratchpad-text', `note ${n}: call Ana at 10, ids 42/43.`, Key.ENTER, 'second line');
  await click(app, '.scratchpad-save');
  await save_through_dialog(app, folder, `soak-note-${n}`, '.txt');
  return 2;
}

async function paste_round(app, window_id, folder, n) {
  await click(app, '.holster-header .section-label');
  await focus_window(app.display, window_id);
  await press_keys(app.display, 'ctrl+v');
  await save_through_dialog(app, folder, `soak-image-${n}`, '.png');
  return 1;
}

async function layout_round(app, n) {
  const handle = `.section-handle[aria-label="${n % 2 ? 'Resize tasks and holsters' : 'Resize holsters and scratchpad'}"]`;
  const from = await element_centre(app, handle);
  await drag(app.display, from, { x: from.x, y: from.y + 40 });
  await drag(app.display, { x: from.x, y: from.y + 40 }, from);
  const size = 11 + (n % 7);
  await click(app, '.title-bar__settings');
  await click(app, `.text-size-menu [title="${size}px"]`);
  await wait_until(async () => (await app.script('return document.documentElement.style.fontSize')) === `${size}px`, {
    what: `the text size ${size}px`,
  });
  await click(app, '.scratchpad-text');
  return 3;
}

test(`a ${SECONDS} s soak of scripted use keeps memory flat after its warm-up`, { timeout: (SECONDS + 600) * 1000 }, async () => {
  const dirs = make_user_dirs();
  const folder = path.join(dirs.root, 'holster');
  mkdirSync(folder);
  write_app_data(dirs, { holsters: [{ ...HOLSTER, path: folder }], activeHolsterId: HOLSTER.id });
  const app = await launch({ dirs });
  const clipboard = new Clipboard(app.display);
  const samples = [];
  let timer = null;
  let operations = 0;
  let rounds = 0;
  try {
    await wait_for_view(app);
    const window_id = await find_window(app.display);
    await clipboard.hold_png_file(IMAGE);
    samples.push(sample_memory(app.pid));
    timer = setInterval(() => samples.push(sample_memory(app.pid)), SAMPLE_EVERY_MS);
    const deadline = Date.now() + SECONDS * 1000;
    while (Date.now() < deadline) {
      operations += await task_round(app, rounds);
      operations += await note_round(app, folder, rounds);
      operations += await paste_round(app, window_id, folder, rounds);
      operations += await layout_round(app, rounds);
      rounds += 1;
      if (LONG && rounds % 20 === 0) {
        const last = samples.at(-1);
        const each = (by_name) => Object.entries(by_name).map(([name, kb]) => `${name} ${Math.round(kb / 1024)}`).join(', ');
        console.log(
          `# ${rounds} rounds, PSS ${Math.round(last.pss_kb / 1024)} MB (${each(last.by_name)}), ` +
            `private ${Math.round(last.private_kb / 1024)} MB (${each(last.private_by_name)}), RSS ${Math.round(last.rss_kb / 1024)} MB`,
        );
      }
    }
    clearInterval(timer);
    samples.push(sample_memory(app.pid));
    const mb = (kb) => (kb / 1024).toFixed(0);
    const curves = Object.fromEntries(['pss', 'rss', 'private'].map((name) => [name, memory_curve(samples, `${name}_kb`, WARM_UP_SHARE)]));
    figure('soak', `${SECONDS} s, ${rounds} rounds, ${operations} operations, ${samples.length} samples of ${samples.at(-1).processes} processes`);
    for (const [name, c] of Object.entries(curves)) {
      figure(`soak ${name} (MB)`, `start ${mb(c.start)}, warm-up ${mb(c.warm)}, end ${mb(c.end)}, max ${mb(c.max)}, growth ${c.growth_percent.toFixed(1)} %`);
    }
    for (const name of Object.keys(samples.at(-1).by_name)) {
      const per = samples.map((s) => ({ pss_kb: s.by_name[name] ?? 0 }));
      const c = memory_curve(per, 'pss_kb', WARM_UP_SHARE);
      figure(`soak pss of ${name} (MB)`, `start ${mb(c.start)}, warm-up ${mb(c.warm)}, end ${mb(c.end)}, max ${mb(c.max)}, growth ${c.growth_percent.toFixed(1)} %`);
    }
    figure('soak pss curve (MB)', samples.map((s) => mb(s.pss_kb)).join(' '));
    assert.ok(rounds > 0, 'at least one round of use');
    for (const [name, c] of Object.entries(curves)) {
      assert.ok(c.growth_percent <= GROWTH_LIMIT_PERCENT, `${name} grew ${c.growth_percent.toFixed(1)} % after the warm-up`);
    }
  } catch (error) {
    await keep_evidence('soak', app.display, { output: app.output() });
    throw error;
  } finally {
    clearInterval(timer);
    await clipboard.clear();
    await app.close();
    dirs.remove();
  }
});
