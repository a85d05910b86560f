// Files pasted from a file manager's clipboard: a long copy's progress message has a Cancel that
// stops it and leaves nothing in the holster's folder, and files that were cut are moved, the
// clipboard emptied after. The clipboard is a real X selection held by xclip, as a file manager
// fills it.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import { copied_files_list, copy_dialog_shown, press_ctrl_v, seed_shots_holster } from './lib/copied_files.mjs';
import { view_when } from './lib/main_view.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { click_button, press_keys } from './lib/user_input.mjs';

runs_test('Cancel in a long copy\'s progress message stops it and leaves no part file', async (runs, t) => {
  const folder = seed_shots_holster(runs);
  const source = path.join(runs.dirs.root, 'source');
  mkdirSync(source, { recursive: true });
  // Sparse: nothing on the disk, but every byte is read and written by a copy.
  const big = path.join(source, 'big.bin');
  writeFileSync(big, '');
  truncateSync(big, 16 * 2 ** 30);
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  await clip.hold_bytes('x-special/gnome-copied-files', Buffer.from(copied_files_list('copy', [big])));

  await press_ctrl_v(app);
  await copy_dialog_shown(app);
  await press_keys(app.display, 'Return');
  await view_when(app, (view) => view.flash?.startsWith('Copying...'), 'the copy\'s progress', 20000);
  await click_button(app, 'Cancel');
  await view_when(app, (view) => view.flash === 'Copy cancelled', 'the cancel\'s message', 20000);
  assert.deepEqual(readdirSync(folder), []);
});

// Cut, pasted with Ctrl+V, moved on Move; the clipboard's list would name files that are gone.
async function paste_cut(app, clip, paths) {
  await clip.hold_bytes('x-special/gnome-copied-files', Buffer.from(copied_files_list('cut', paths)));
  await press_ctrl_v(app);
  await copy_dialog_shown(app, 'Move');
  await press_keys(app.display, 'Return');
}

async function clipboard_emptied(clip) {
  await wait_until(async () => (await clip.targets()).length === 0, { what: 'the clipboard to be emptied' });
}

runs_test('Files cut in a file manager are moved into the holster, and the clipboard emptied', async (runs, t) => {
  const folder = seed_shots_holster(runs);
  const source = path.join(runs.dirs.root, 'source');
  mkdirSync(source, { recursive: true });
  writeFileSync(path.join(source, 'a.txt'), 'the a');
  writeFileSync(path.join(source, 'b.txt'), 'the b');
  writeFileSync(path.join(folder, 'a.txt'), 'the old a');
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');

  await paste_cut(app, clip, [path.join(source, 'a.txt'), path.join(source, 'b.txt')]);
  await view_when(app, (view) => view.flash === 'Moved 2 files to Shots', 'the move\'s message');
  assert.deepEqual(readdirSync(source), []);
  assert.deepEqual(readdirSync(folder).sort(), ['a (2).txt', 'a.txt', 'b.txt']);
  assert.equal(readFileSync(path.join(folder, 'a.txt'), 'utf8'), 'the old a');
  assert.equal(readFileSync(path.join(folder, 'a (2).txt'), 'utf8'), 'the a');
  assert.equal(readFileSync(path.join(folder, 'b.txt'), 'utf8'), 'the b');
  await clipboard_emptied(clip);
});

runs_test('A cut moved to another file system is copied, then removed; what fails stays', async (runs, t) => {
  // Memory is another file system than the test's folders.
  const folder = mkdtempSync('/dev/shm/kelvarn-e2e-holster-');
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  write_app_data(runs.dirs, { holsters: [{ id: 'h1', name: 'Shots', path: folder }], activeHolsterId: 'h1' });
  const source = path.join(runs.dirs.root, 'source');
  mkdirSync(path.join(source, 'album'), { recursive: true });
  writeFileSync(path.join(source, 'c.txt'), 'the c');
  writeFileSync(path.join(source, 'album', 'good.txt'), 'good');
  await run('mkfifo', [path.join(source, 'album', 'pipe')]);
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');

  await paste_cut(app, clip, [path.join(source, 'c.txt'), path.join(source, 'album')]);
  const { flash } = await view_when(app, (view) => view.flash?.startsWith('Moved '), 'the move\'s message');
  assert.ok(flash.endsWith('. Not copied: album/pipe: not a regular file, folder or link'), flash);
  assert.equal(readFileSync(path.join(folder, 'c.txt'), 'utf8'), 'the c');
  assert.equal(existsSync(path.join(source, 'c.txt')), false);
  assert.deepEqual(readdirSync(path.join(source, 'album')).sort(), ['good.txt', 'pipe']);
  assert.equal(readFileSync(path.join(folder, 'album', 'good.txt'), 'utf8'), 'good');
  await clipboard_emptied(clip);
});
