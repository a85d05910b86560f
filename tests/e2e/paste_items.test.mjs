// Ctrl+V in the panel takes what quick save takes: files copied in a file manager are shown and
// copied into the active holster only on Copy, under free names; text opens the note dialog with
// that text, leaving the scratchpad alone. The clipboard is a real X selection held by xclip.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import {
  copy_dialog,
  copy_dialog_shown,
  file_uri as uri,
  press_ctrl_v,
  seed_shots_holster,
} from './lib/copied_files.mjs';
import { read_view, view_when } from './lib/main_view.mjs';
import { wait_until } from './lib/processes.mjs';
import { read_app_data, runs_test } from './lib/runs.mjs';
import { button, press_keys, type_text } from './lib/user_input.mjs';

const NOTE = /^note-\d{4}-\d\d-\d\d-\d{6}$/;
const SCRATCHPAD = 'my own notes, untouched';

runs_test('Ctrl+V with copied files asks, then copies them under free names', async (runs, t) => {
  const folder = seed_shots_holster(runs, { scratchpad: SCRATCHPAD });
  const source = path.join(runs.dirs.root, 'source');
  mkdirSync(path.join(source, 'album'), { recursive: true });
  writeFileSync(path.join(source, 'report.pdf'), 'x'.repeat(2500));
  writeFileSync(path.join(source, 'album', 'photo.jpg'), 'y'.repeat(1500));
  writeFileSync(path.join(folder, 'report.pdf'), 'the old report');
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  const list = `copy\n${uri(path.join(source, 'report.pdf'))}\n${uri(path.join(source, 'album'))}`;
  await clip.hold_bytes('x-special/gnome-copied-files', Buffer.from(list));

  await t.test('Cancel copies nothing', async () => {
    await press_ctrl_v(app);
    await copy_dialog_shown(app);
    await press_keys(app.display, 'Escape');
    await wait_until(async () => (await copy_dialog(app)) === null, { what: 'the dialog to close' });
    assert.deepEqual(readdirSync(folder), ['report.pdf']);
  });

  await t.test('the dialog names the files, their count and size; Copy copies them', async () => {
    await press_ctrl_v(app);
    const shown = await copy_dialog_shown(app);
    assert.deepEqual(shown, {
      target: '→ Shots',
      names: ['report.pdf', 'album'],
      sizes: ['2.5 KB', '1.5 KB'],
      total: '1 file, 1 folder · 4.0 KB',
      focused: 'Copy',
    });
    await (await button(app, 'Copy')).click();
    await view_when(app, (view) => view.flash === 'Copied 1 file and 1 folder to Shots', 'the message');
    assert.deepEqual(readdirSync(folder).sort(), ['album', 'report (2).pdf', 'report.pdf']);
    assert.equal(readFileSync(path.join(folder, 'report.pdf'), 'utf8'), 'the old report');
    assert.equal(readFileSync(path.join(folder, 'report (2).pdf'), 'utf8'), 'x'.repeat(2500));
    assert.equal(readFileSync(path.join(folder, 'album', 'photo.jpg'), 'utf8'), 'y'.repeat(1500));
    assert.equal(await copy_dialog(app), null);
  });

  await t.test('a text/uri-list from another program is taken the same way', async () => {
    await clip.hold_bytes('text/uri-list', Buffer.from(`${uri(path.join(source, 'report.pdf'))}\r\n`));
    await press_ctrl_v(app);
    const shown = await copy_dialog_shown(app);
    assert.deepEqual(shown.names, ['report.pdf']);
    await press_keys(app.display, 'Return');
    await view_when(app, (view) => view.flash === 'Copied 1 file to Shots', 'the message');
    assert.ok(readdirSync(folder).includes('report (3).pdf'));
  });
});

// The process table never ends: it is listed, never walked, and what can be counted is.
runs_test("Ctrl+V with the system's tables among copied folders counts only the rest", async (runs, t) => {
  const folder = seed_shots_holster(runs, { scratchpad: SCRATCHPAD });
  const source = path.join(runs.dirs.root, 'source');
  mkdirSync(path.join(source, 'album'), { recursive: true });
  writeFileSync(path.join(source, 'album', 'photo.jpg'), 'y'.repeat(1500));
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  await clip.hold_bytes('text/uri-list', Buffer.from(`${uri(path.join(source, 'album'))}\r\nfile:///proc\r\n`));
  await press_ctrl_v(app);
  const shown = await copy_dialog_shown(app);
  assert.deepEqual(shown.names, ['album', 'proc']);
  assert.deepEqual(shown.sizes, ['1.5 KB', 'not counted']);
  assert.equal(shown.total, '2 folders · more than 1.5 KB');
  await press_keys(app.display, 'Escape');
  await wait_until(async () => (await copy_dialog(app)) === null, { what: 'the dialog to close' });
  assert.deepEqual(readdirSync(folder), []);
});

runs_test('Ctrl+V with text opens the note dialog holding that text', async (runs, t) => {
  const folder = seed_shots_holster(runs, { scratchpad: SCRATCHPAD });
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  const text = '  Meeting at 10\n  ids: 42 / 43 — été\n';
  await clip.hold_text(text);
  await press_ctrl_v(app);
  const view = await view_when(app, (v) => v.dialog?.focused, 'the note dialog');
  assert.equal(view.dialog.title, 'Save note');
  assert.equal(view.dialog.extension, '.txt');
  assert.match(view.dialog.name, NOTE);
  await type_text(app.display, 'pasted');
  await press_keys(app.display, 'Return');
  await view_when(app, (v) => v.flash === 'Saved pasted.txt to Shots', 'the message');
  assert.equal(readFileSync(path.join(folder, 'pasted.txt'), 'utf8'), text);
  const after = await read_view(app);
  assert.equal(after.scratchpad, SCRATCHPAD);
  assert.equal(read_app_data(runs.dirs).scratchpad, SCRATCHPAD);
});
