// Quick save as a user does it: another program has the focus, the clipboard holds an image, a
// text or files copied in a file manager, and Ctrl+Alt+V puts it into the active holster with no
// dialog, under a free name, with the panel's message and a desktop notification. The
// notification service is a real one (dunst) on the run's own session bus; dbus-monitor on that
// bus records the calls as they arrive.
import assert from 'node:assert/strict';
import {
  lstatSync,
  mkdirSync,
  readFileSync,
  rmSync,
  statSync,
  symlinkSync,
  truncateSync,
  writeFileSync,
} from 'node:fs';
import path from 'node:path';
import { home_test } from './lib/home_runs.mjs';
import { Clipboard } from './lib/clipboard.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { stop, wait_until } from './lib/processes.mjs';
import { press_keys } from './lib/user_input.mjs';
import { view_when } from './lib/main_view.mjs';
import * as quick from './lib/quick_save.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SCREENSHOT = /^screenshot-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.png$/;
const NOTE = /^note-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.txt$/;

const assert_same_pixels = (file) => quick.assert_same_pixels(file, SHOT_FILE);
const quick_save = (app, folder, count = 1) =>
  quick.new_entries_after(app, folder, () => press_keys(app.display, 'ctrl+alt+v'), count);

home_test('Ctrl+Alt+V saves the clipboard into the active holster from another program', async (home, t) => {
  const root = path.dirname(home.dirs.home);
  const folder = path.join(root, 'holster');
  mkdirSync(folder);
  quick.seed_store(home.dirs, folder);
  const app = await home.start();
  const clip = new Clipboard(app.display);
  const notices = await quick.start_notifications(app);
  const { other, id: other_id } = await quick.focus_other_window(app.display);
  try {
    await t.test('an image becomes a PNG with the same pixels, told in the panel and the desktop', async () => {
      await clip.hold_png_file(SHOT_FILE);
      const [name] = await quick_save(app, folder);
      assert.match(name, SCREENSHOT);
      assert_same_pixels(path.join(folder, name));
      await view_when(app, (view) => view.flash === `Saved ${name} to Shots`, 'the panel to say what was saved');
      await wait_until(() => notices.summaries().includes(`Saved ${name} to Shots`), {
        what: 'the notification naming the file and the holster',
      });
      // A click on it opens the folder ("default", whose label services like dunst list with the
      // others); each action is offered once.
      assert.deepEqual(
        notices.actions().at(-1),
        [
          ['default', 'Open folder'],
          ['copy-path', 'Copy path'],
        ],
        'the notification offers to open the folder and copy the path, each once',
      );
    });

    await t.test('two quick saves in the same second give two files', async () => {
      const before = quick.entries(folder);
      await press_keys(app.display, 'ctrl+alt+v');
      await press_keys(app.display, 'ctrl+alt+v');
      await wait_until(() => quick.added(folder, before).length >= 2, { timeout_ms: 15000, what: 'two new files' });
      const names = quick.added(folder, before);
      assert.equal(names.length, 2);
      for (const name of names) {
        assert.match(name, SCREENSHOT);
        assert_same_pixels(path.join(folder, name));
      }
    });

    await t.test('text becomes a note with the same text', async () => {
      const text = 'Meeting at 10\n  ids: 42 / 43 — été\n';
      await clip.hold_text(text);
      const [name] = await quick_save(app, folder);
      assert.match(name, NOTE);
      assert.equal(readFileSync(path.join(folder, name), 'utf8'), text);
      await view_when(app, (view) => view.flash === `Saved ${name} to Shots`, 'the panel to name the note');
    });

    await t.test('with Notifications off the panel alone tells of a save', async () => {
      await quick.set_menu_switch(app, other_id, 'notifications', false);
      await clip.hold_text('quiet');
      const [quiet] = await quick_save(app, folder);
      await view_when(app, (view) => view.flash === `Saved ${quiet} to Shots`, 'the panel to name the note');
      // Turned on again, the next save is notified; calls arrive in order, so by then a call
      // for the quiet save would have been recorded.
      await quick.set_menu_switch(app, other_id, 'notifications', true);
      await clip.hold_text('loud');
      const [loud] = await quick_save(app, folder);
      await wait_until(() => notices.summaries().includes(`Saved ${loud} to Shots`), { what: 'the notification after turning them on' });
      assert.ok(!notices.summaries().includes(`Saved ${quiet} to Shots`), 'no notification while they were off');
    });

    await t.test('files and folders copied in a file manager are copied, never replacing one there', async () => {
      const source = path.join(root, 'source');
      mkdirSync(path.join(source, 'album', 'inner'), { recursive: true });
      writeFileSync(path.join(source, 'report 1%.pdf'), 'new report');
      writeFileSync(path.join(source, 'album', 'inner', 'photo.jpg'), 'jpeg bytes');
      writeFileSync(path.join(folder, 'report 1%.pdf'), 'the old report');
      const uri = (p) => 'file://' + p.split('/').map(encodeURIComponent).join('/');
      const list = `copy\n${uri(path.join(source, 'report 1%.pdf'))}\n${uri(path.join(source, 'album'))}\n${uri(path.join(source, 'gone.txt'))}`;
      await clip.hold_bytes('x-special/gnome-copied-files', Buffer.from(list));
      const names = await quick_save(app, folder, 2);
      assert.deepEqual(names.sort(), ['album', 'report 1% (2).pdf']);
      assert.equal(readFileSync(path.join(folder, 'report 1%.pdf'), 'utf8'), 'the old report');
      assert.equal(readFileSync(path.join(folder, 'report 1% (2).pdf'), 'utf8'), 'new report');
      assert.equal(readFileSync(path.join(folder, 'album', 'inner', 'photo.jpg'), 'utf8'), 'jpeg bytes');
      await view_when(
        app,
        (view) => view.flash?.startsWith('Copied 1 file and 1 folder to Shots. Not copied: gone.txt: No such file or directory'),
        'the panel to count the copies and name what could not be copied',
      );
      await wait_until(() => notices.summaries().includes('Copied 1 file and 1 folder to Shots'), { what: 'the notification of the copy' });
    });

    await t.test('a text/uri-list from another program is copied the same way', async () => {
      const source = path.join(root, 'uris');
      mkdirSync(source);
      writeFileSync(path.join(source, 'a.txt'), 'A');
      symlinkSync('a.txt', path.join(source, 'link')); // relative, as file managers keep it
      const list = `# comment\r\nfile://${source}/a.txt\r\nfile://${source}/link\r\nhttp://example.com/x\r\n`;
      await clip.hold_bytes('text/uri-list', Buffer.from(list));
      const names = await quick_save(app, folder, 2);
      assert.deepEqual(names.sort(), ['a.txt', 'link']);
      assert.equal(readFileSync(path.join(folder, 'a.txt'), 'utf8'), 'A');
      // A link that was itself selected stands for what it leads to: as a link beside the
      // holster's other files it would lead nowhere.
      assert.equal(lstatSync(path.join(folder, 'link')).isSymbolicLink(), false);
      assert.equal(readFileSync(path.join(folder, 'link'), 'utf8'), 'A');
    });

    await t.test('a copy that takes a while shows its progress, then what was copied', async () => {
      // A sparse file costs no disk to make, but its copy writes every byte: long enough on any
      // machine here for the progress to be shown.
      const source = path.join(root, 'large');
      mkdirSync(source);
      const large = path.join(source, 'disk image.raw');
      const size = 3 * 1024 ** 3;
      writeFileSync(large, '');
      truncateSync(large, size);
      await clip.hold_bytes('x-special/gnome-copied-files', Buffer.from(`copy\nfile://${encodeURI(large)}`));
      const before = quick.entries(folder);
      await press_keys(app.display, 'ctrl+alt+v');
      const seen = await view_when(
        app,
        (view) => /^Copying\.\.\. \d+%Cancel$/.test(view.flash ?? ''),
        'the panel to show the copy in progress',
        60000,
      );
      assert.ok(Number(seen.flash.match(/(\d+)%/)[1]) < 100, seen.flash);
      await view_when(app, (view) => view.flash === 'Copied 1 file to Shots', 'the panel to say the copy is done', 120000);
      assert.deepEqual(quick.added(folder, before), ['disk image.raw']);
      assert.equal(statSync(path.join(folder, 'disk image.raw')).size, size);
      rmSync(path.join(folder, 'disk image.raw'));
      rmSync(source, { recursive: true });
    });

    await t.test('an empty clipboard saves nothing and says so', async () => {
      await clip.clear();
      const before = quick.entries(folder);
      await press_keys(app.display, 'ctrl+alt+v');
      await view_when(app, (view) => view.flash?.startsWith('Error: '), 'the panel to say nothing was saved');
      assert.deepEqual(quick.entries(folder), before);
    });
  } finally {
    await stop(other);
    await clip.clear();
    await notices.stop();
  }
});
