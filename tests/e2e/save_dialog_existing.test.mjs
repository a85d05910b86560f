// The save dialog never replaces a file by surprise: a name already in the folder is asked about
// (Replace puts the old file in the desktop's Trash, Keep both takes the next free name), and a
// file that appears while the dialog is up is caught at the moment of writing. Real files, real
// X keys and pointer presses, the real freedesktop Trash in the test's own data folder.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import { read_view, view_when } from './lib/main_view.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { decode_png } from './lib/png_image.mjs';
import { click_at } from './lib/pointer.mjs';
import { sleep } from './lib/processes.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { click, element, focus_window, press_keys, type_text } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SHOT_PIXELS = decode_png(readFileSync(SHOT_FILE)).pixels;

// The pasted screenshot, pixel for pixel (the clipboard's PNG may be encoded afresh).
const holds_the_shot = (file) => decode_png(readFileSync(file)).pixels.equals(SHOT_PIXELS);

const QUESTION = `
  const alert = document.querySelector('.save-dialog-conflict');
  return {
    question: alert && alert.textContent,
    buttons: [...document.querySelectorAll('.save-dialog-footer button')].map((b) => b.textContent),
  };`;

const PREVIEW = `
  const img = document.querySelector('.image-preview-picture');
  const frame = document.querySelector('.image-preview-frame');
  const shown = img && img.getBoundingClientRect();
  const box = frame && frame.getBoundingClientRect();
  return {
    size: document.querySelector('.image-preview-size')?.textContent ?? null,
    loaded: img && img.complete ? img.naturalWidth : 0,
    tall: img && img.complete ? img.naturalHeight : 0,
    fits: !!shown && !!box && shown.width <= box.width && shown.height <= box.height,
  };`;

// Ctrl+V from outside the fields, then the name typed over the selected default one.
async function paste_and_type(app, clip, name) {
  await clip.hold_png_file(SHOT_FILE);
  await click(await element(app, '.holster-header .section-label'));
  await view_when(app, (view) => view.focus === 'BODY', 'the focus outside the fields');
  await focus_window(app.display, await find_window(app.display));
  await press_keys(app.display, 'ctrl+v');
  await view_when(app, (v) => v.dialog?.focused, 'the screenshot dialog');
  if (name !== null) await type_text(app.display, name);
}

async function question_when(app, accept, what) {
  let seen = null;
  for (let i = 0; i < 200; i += 1) {
    seen = await app.script(QUESTION);
    if (accept(seen)) return seen;
    await sleep(50);
  }
  assert.fail(`${what}: last seen ${JSON.stringify(seen)}`);
}

const asked = (file) => (seen) => seen.question?.startsWith(`${file} already exists.`);

async function saved(app, text) {
  await view_when(app, (v) => v.dialog === null && v.flash === text, `the flash "${text}"`);
}

// Notes the number the host gives each pasted picture, as the page's own calls pass the bridge.
const RECORD_PASTED_IDS = `
  const bridge = window.__KELVARN_INTERNALS__;
  const invoke = bridge.invoke;
  window.__pastedIds = [];
  bridge.invoke = (command, args) => {
    const reply = invoke(command, args);
    if (command === 'plugin:paste|read') {
      reply.then((item) => item && item.kind === 'image' && window.__pastedIds.push(item.id), () => {});
    }
    return reply;
  };`;

async function last_pasted_id(app) {
  const ids = await app.script('return window.__pastedIds;');
  assert.ok(ids.length > 0, 'the page was given a pasted picture');
  return ids[ids.length - 1];
}

runs_test('a name already in the folder is asked about before anything is written', async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'shots');
  mkdirSync(folder, { recursive: true });
  write_app_data(runs.dirs, { holsters: [{ id: 'h1', name: 'Shots', path: folder }], activeHolsterId: 'h1' });
  writeFileSync(path.join(folder, 'Desk.png'), 'old desk');
  writeFileSync(path.join(folder, 'Keep.png'), 'old keep');
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  const trash = path.join(runs.dirs.data, 'Trash');

  await t.test('Replace: the old file goes to the Trash with its record, the new one takes its name', async () => {
    await paste_and_type(app, clip, 'Desk');
    await press_keys(app.display, 'Return');
    const seen = await question_when(app, asked('Desk.png'), 'the question about Desk.png');
    assert.equal(seen.question, 'Desk.png already exists.Replace moves the old file to the Trash.');
    assert.deepEqual(seen.buttons, ['Cancel', 'Keep both', 'Replace']);
    assert.equal(readFileSync(path.join(folder, 'Desk.png'), 'utf8'), 'old desk', 'nothing written yet');
    await click_at(app, '.save-dialog-replace');
    await saved(app, 'Saved Desk.png to ShotsUndo');
    assert.ok(holds_the_shot(path.join(folder, 'Desk.png')));
    assert.equal(readFileSync(path.join(trash, 'files', 'Desk.png'), 'utf8'), 'old desk');
    const record = readFileSync(path.join(trash, 'info', 'Desk.png.trashinfo'), 'utf8');
    assert.match(record, /^\[Trash Info\]\nPath=.*\/shots\/Desk\.png\nDeletionDate=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n$/);
  });

  await t.test('the image dialog shows the picture small with its size', async () => {
    await paste_and_type(app, clip, null);
    let seen = null;
    for (let i = 0; i < 200 && !(seen?.loaded > 0); i += 1) {
      seen = await app.script(PREVIEW);
      await sleep(50);
    }
    assert.deepEqual(seen, { size: '64 × 48', loaded: 64, tall: 48, fits: true });
    await press_keys(app.display, 'Escape');
    await view_when(app, (v) => v.dialog === null, 'the dialog closed');
  });

  await t.test('Keep both takes the next free name, also when that one is taken meanwhile', async () => {
    await paste_and_type(app, clip, 'Keep');
    await press_keys(app.display, 'Return');
    await question_when(app, asked('Keep.png'), 'the question about Keep.png');
    // Another program saves "Keep (2).png" while the question is up.
    writeFileSync(path.join(folder, 'Keep (2).png'), 'theirs');
    await click_at(app, '.save-dialog-save');
    await saved(app, 'Saved Keep (3).png to Shots');
    assert.equal(readFileSync(path.join(folder, 'Keep.png'), 'utf8'), 'old keep');
    assert.equal(readFileSync(path.join(folder, 'Keep (2).png'), 'utf8'), 'theirs');
    assert.ok(holds_the_shot(path.join(folder, 'Keep (3).png')));
  });

  await t.test('a file that appears while the dialog is up is asked about, not replaced', async () => {
    await paste_and_type(app, clip, null);
    const name = (await read_view(app)).dialog.name;
    const file = `${name}.png`;
    assert.ok(!existsSync(path.join(folder, file)));
    writeFileSync(path.join(folder, file), 'came meanwhile');
    await press_keys(app.display, 'Return');
    await question_when(app, asked(file), `the question about ${file}`);
    assert.equal(readFileSync(path.join(folder, file), 'utf8'), 'came meanwhile');
    // Editing the name drops the question; the new name is free and saved at once.
    await press_keys(app.display, 'End');
    await type_text(app.display, '_mine');
    await question_when(app, (seen) => seen.question === null, 'the question gone after an edit');
    await press_keys(app.display, 'Return');
    await saved(app, `Saved ${name}_mine.png to Shots`);
    assert.equal(readFileSync(path.join(folder, file), 'utf8'), 'came meanwhile');
    assert.deepEqual(readdirSync(path.join(trash, 'files')), ['Desk.png'], 'nothing else went to the Trash');
  });

  await t.test('the note dialog asks too, and Cancel leaves everything as it was', async () => {
    writeFileSync(path.join(folder, 'todo.txt'), 'old todo');
    await click(await element(app, '.scratchpad-text'));
    await type_text(app.display, 'new todo');
    await view_when(app, (v) => v.scratchpad === 'new todo', 'the typed note');
    await click(await element(app, '.scratchpad-save'));
    await view_when(app, (v) => v.dialog?.focused, 'the note dialog');
    await type_text(app.display, 'todo');
    await press_keys(app.display, 'Return');
    await question_when(app, asked('todo.txt'), 'the question about todo.txt');
    await press_keys(app.display, 'Escape');
    await view_when(app, (v) => v.dialog === null, 'the dialog closed');
    assert.equal(readFileSync(path.join(folder, 'todo.txt'), 'utf8'), 'old todo');
    assert.deepEqual(readdirSync(folder).filter((f) => f.startsWith('.')), [], 'no unfinished file left behind');
  });

  await t.test('the picture of a cancelled dialog is let go by the host; an open one is still there', async () => {
    await app.script(RECORD_PASTED_IDS);
    const save_by_id = (id, filename) =>
      app.invoke('plugin:paste|save_image', { id, folderPath: folder, filename, onExisting: 'ask', format: 'png', quality: 90 });
    await paste_and_type(app, clip, null);
    const open = await last_pasted_id(app);
    // While the dialog is up the host holds the picture: saved by its number, it is written.
    assert.deepEqual(await save_by_id(open, 'while-open'), { ok: true, v: { saved: 'while-open.png' } });
    assert.ok(holds_the_shot(path.join(folder, 'while-open.png')));
    await press_keys(app.display, 'Escape');
    await view_when(app, (v) => v.dialog === null, 'the dialog closed');

    await paste_and_type(app, clip, null);
    const cancelled = await last_pasted_id(app);
    assert.notEqual(cancelled, open);
    await press_keys(app.display, 'Escape');
    await view_when(app, (v) => v.dialog === null, 'the dialog cancelled');
    assert.deepEqual(await save_by_id(cancelled, 'after-cancel'), {
      ok: false,
      e: 'That item is gone: paste or drop it again',
    });
    assert.ok(!existsSync(path.join(folder, 'after-cancel.png')));
  });
});

runs_test("a Replace is undone from its message: the old file is back, the new one beside it", async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'plans');
  mkdirSync(folder, { recursive: true });
  write_app_data(runs.dirs, { holsters: [{ id: 'h1', name: 'Plans', path: folder }], activeHolsterId: 'h1' });
  writeFileSync(path.join(folder, 'Plan.png'), 'old plan');
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  const trash = path.join(runs.dirs.data, 'Trash');

  await paste_and_type(app, clip, 'Plan');
  await press_keys(app.display, 'Return');
  await question_when(app, asked('Plan.png'), 'the question about Plan.png');
  await click_at(app, '.save-dialog-replace');
  await saved(app, 'Saved Plan.png to PlansUndo');
  assert.equal(readFileSync(path.join(trash, 'files', 'Plan.png'), 'utf8'), 'old plan');

  await click_at(app, '.flash-message__action');
  await view_when(
    app,
    (v) => v.flash === 'The old Plan.png is back; the new one is Plan (2).png',
    'the message of the undo',
  );
  assert.deepEqual(readdirSync(folder).sort(), ['Plan (2).png', 'Plan.png']);
  assert.equal(readFileSync(path.join(folder, 'Plan.png'), 'utf8'), 'old plan');
  assert.ok(holds_the_shot(path.join(folder, 'Plan (2).png')));
  assert.deepEqual(readdirSync(path.join(trash, 'files')), [], 'the Trash gave the file back');
  assert.deepEqual(readdirSync(path.join(trash, 'info')), [], 'and kept no record of it');
});
