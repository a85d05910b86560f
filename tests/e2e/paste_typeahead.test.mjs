// A large picture takes seconds to read after Ctrl+V. The user does not wait: the name is typed
// and Enter pressed at once, and the picture is saved under that name once it is there. Real
// xclip clipboard with a picture of about 47 MB, real X keys.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import { view_when } from './lib/main_view.mjs';
import { decode_png } from './lib/png_image.mjs';
import { run } from './lib/processes.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { click, element, focus_window, press_keys, type_text } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';

// Noise does not compress: 3500 x 3500 RGBA is a PNG of about 47 MB.
async function large_png(file) {
  const raw = `${file}.rgba`;
  writeFileSync(raw, randomBytes(3500 * 3500 * 4));
  const made = await run('convert', ['-size', '3500x3500', '-depth', '8', `rgba:${raw}`, '-define', 'png:compression-level=1', file], {
    timeout_ms: 120000,
  });
  assert.equal(made.code, 0, made.stderr);
  rmSync(raw);
}

// Notes, for every key that reaches the page, whether the dialog was there yet.
const RECORD_KEYS = `
  window.__keys = [];
  window.addEventListener('keydown', (event) => {
    window.__keys.push({ key: event.key, dialog: document.querySelector('.save-dialog-input') !== null,
      reading: document.querySelector('.app-reading') !== null });
  }, true);`;

runs_test('a name typed and Enter pressed while a large picture is read save it under that name', async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'shots');
  mkdirSync(folder, { recursive: true });
  const picture = path.join(runs.dirs.root, 'large.png');
  await large_png(picture);
  write_app_data(runs.dirs, { holsters: [{ id: 'h1', name: 'Shots', path: folder }], activeHolsterId: 'h1' });
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  await clip.hold_png_file(picture);
  await click(await element(app, '.holster-header .section-label'));
  await view_when(app, (view) => view.focus === 'BODY', 'the focus outside the fields');
  await app.script(RECORD_KEYS);
  await focus_window(app.display, await find_window(app.display));

  await press_keys(app.display, 'ctrl+v');
  await type_text(app.display, 'big one');
  await press_keys(app.display, 'Return');

  await view_when(app, (v) => v.dialog === null && v.flash === 'Saved big one.png to Shots', 'the save under the typed name', 120000);
  const saved = decode_png(readFileSync(path.join(folder, 'big one.png')));
  assert.ok(saved.pixels.equals(decode_png(readFileSync(picture)).pixels), 'the picture as it was copied');
  const keys = await app.script('return window.__keys;');
  const typed = keys.filter((k) => k.key !== 'Control' && k.key !== 'v');
  assert.ok(typed.length > 0 && !typed[0].dialog, `the name was begun before the dialog was there: ${JSON.stringify(typed)}`);
  assert.ok(typed[0].reading, 'the panel said it was reading the clipboard');
});
