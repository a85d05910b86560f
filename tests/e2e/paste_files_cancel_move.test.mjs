// Files pasted from a file manager's clipboard: a long copy's progress message has a Cancel that
// stops it and leaves nothing in the holster's folder. The clipboard is a real X selection held
// by xclip, as a file manager fills it.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, truncateSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import { copied_files_list, copy_dialog_shown, press_ctrl_v, seed_shots_holster } from './lib/copied_files.mjs';
import { view_when } from './lib/main_view.mjs';
import { runs_test } from './lib/runs.mjs';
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
