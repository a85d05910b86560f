// Watching the clipboard as a user does it: the switch in the "···" menu, another program holding
// the focus and copying (xclip), and each new image saved into the active holster at once under
// a free name, told in the panel and the desktop (a real notification service, dunst, on the
// run's own session bus). Text and files only when the second switch says so; the same content
// copied twice in a row is saved once.
//
// Each copy waits for the save before the next: the checks that something was NOT saved rest on
// the watch handling copies in the order they come, so a later file proves the earlier copy was
// passed over.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { home_test } from './lib/home_runs.mjs';
import { Clipboard } from './lib/clipboard.mjs';
import { ensure_display } from './lib/display.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { stop, wait_until } from './lib/processes.mjs';
import { view_when } from './lib/main_view.mjs';
import { press_keys } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';
import * as quick from './lib/quick_save.mjs';

const FIXTURES = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures');
const IMAGES = ['shot-64x48.png', 'rgba-4x3.png', 'rgb-4x3.png'].map((name) => path.join(FIXTURES, name));
const SCREENSHOT = /^screenshot-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.png$/;
const NOTE = /^note-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.txt$/;

// Copies in another program, then waits for the watch to have saved `count` new entries.
const copy_and_wait = (app, folder, copy, count = 1) => quick.new_entries_after(app, folder, copy, count);

const watch_mark = (app) =>
  app.script(`const mark = document.querySelector('.holster-watch-mark');
    return mark ? mark.closest('li').getAttribute('aria-label') : null;`);

home_test('watching the clipboard saves each new copy into the active holster', async (home, t) => {
  const root = path.dirname(home.dirs.home);
  const folder = path.join(root, 'holster');
  mkdirSync(folder);
  quick.seed_store(home.dirs, folder);
  const settings_file = path.join(home.dirs.app_data, 'settings.json');
  const app = await home.start();
  const clip = new Clipboard(app.display);
  const notices = await quick.start_notifications(app);
  const { other, id: other_id } = await quick.focus_other_window(app.display);
  try {
    await t.test('off at first: a copy is left alone and no holster is marked', async () => {
      await clip.hold_png_file(IMAGES[0]);
      assert.equal(await watch_mark(app), null);
      await quick.set_menu_switch(app, other_id, 'watchClipboard', true);
      assert.equal(JSON.parse(readFileSync(settings_file, 'utf8')).watchClipboard, true);
      await wait_until(async () => (await watch_mark(app)) === 'Shots', { what: 'the active holster marked as watched' });
      // Turning the watch on takes no copy made before it.
      const [name] = await copy_and_wait(app, folder, () => clip.hold_png_file(IMAGES[1]));
      quick.assert_same_pixels(path.join(folder, name), IMAGES[1]);
      assert.deepEqual(quick.entries(folder), [name]);
    });

    await t.test('three images copied in a row give three files, each told in the panel and the desktop', async () => {
      const saved = [];
      for (const image of [IMAGES[2], IMAGES[0], IMAGES[1]]) {
        const [name] = await copy_and_wait(app, folder, () => clip.hold_png_file(image));
        assert.match(name, SCREENSHOT);
        quick.assert_same_pixels(path.join(folder, name), image);
        await view_when(app, (view) => view.flash === `Saved ${name} to Shots`, 'the panel to name the file');
        saved.push(name);
      }
      await wait_until(() => saved.every((name) => notices.summaries().includes(`Saved ${name} to Shots`)), {
        what: 'a notification for each saved image',
      });
    });

    await t.test('the same image copied twice in a row is saved once', async () => {
      const [first] = await copy_and_wait(app, folder, () => clip.hold_png_file(IMAGES[0]));
      quick.assert_same_pixels(path.join(folder, first), IMAGES[0]);
      const before = quick.entries(folder);
      await clip.hold_png_file(IMAGES[0]);
      const [next] = await copy_and_wait(app, folder, () => clip.hold_png_file(IMAGES[2]));
      quick.assert_same_pixels(path.join(folder, next), IMAGES[2]);
      assert.deepEqual(quick.added(folder, before), [next], 'the second copy of the same image was passed over');
    });

    await t.test('text and files are left alone unless the second switch is on', async () => {
      const before = quick.entries(folder);
      await clip.hold_text('not saved while images only');
      const [image] = await copy_and_wait(app, folder, () => clip.hold_png_file(IMAGES[1]));
      assert.deepEqual(quick.added(folder, before), [image]);

      await quick.set_menu_switch(app, other_id, 'watchTextAndFiles', true);
      const [note] = await copy_and_wait(app, folder, () => clip.hold_text('saved as a note'));
      assert.match(note, NOTE);
      assert.equal(readFileSync(path.join(folder, note), 'utf8'), 'saved as a note');
    });

    await t.test('three files copied in a file manager one after another are copied in', async () => {
      const source = path.join(root, 'source');
      mkdirSync(source);
      const names = ['one.txt', 'two.txt', 'three.txt'];
      for (const name of names) {
        writeFileSync(path.join(source, name), `content of ${name}`);
        const list = `copy\nfile://${source}/${name}`;
        const [copied] = await copy_and_wait(app, folder, () =>
          clip.hold_bytes('x-special/gnome-copied-files', Buffer.from(list)),
        );
        assert.equal(copied, name);
        assert.equal(readFileSync(path.join(folder, name), 'utf8'), `content of ${name}`);
        await view_when(app, (view) => view.flash === 'Copied 1 file to Shots', 'the panel to count the copy');
      }
    });

    await t.test('turned off, copies are left alone and the mark goes', async () => {
      await quick.set_menu_switch(app, other_id, 'watchClipboard', false);
      await wait_until(async () => (await watch_mark(app)) === null, { what: 'the watch mark to go' });
      assert.equal(JSON.parse(readFileSync(settings_file, 'utf8')).watchClipboard, false);
      const before = quick.entries(folder);
      await clip.hold_png_file(IMAGES[2]);
      // The shortcut still saves, and its file is the only one added: the change of owner came
      // before the key press, so a watch still on would have asked first.
      const [shortcut_save] = await copy_and_wait(app, folder, () => press_keys(app.display, 'ctrl+alt+v'));
      await view_when(app, (view) => view.flash === `Saved ${shortcut_save} to Shots`, 'the panel to name the quick save');
      assert.deepEqual(quick.added(folder, before), [shortcut_save]);
    });
  } finally {
    await stop(other);
    await clip.clear();
    await notices.stop();
  }
});

// The watch starts with the program, the page a while later: a copy in between waits for it.
home_test('with the watch on, a copy made while the panel is still loading is saved once it has loaded', async (home) => {
  const folder = path.join(path.dirname(home.dirs.home), 'holster');
  mkdirSync(folder);
  quick.seed_store(home.dirs, folder);
  writeFileSync(path.join(home.dirs.app_data, 'settings.json'), JSON.stringify({ watchClipboard: true }));
  const display = await ensure_display();
  const clip = new Clipboard(display);
  const starting = home.start();
  try {
    // The window shows before its page has loaded the stored state and asked for quick saves.
    await find_window(display);
    await clip.hold_png_file(IMAGES[1]);
    const app = await starting;
    await wait_until(() => quick.entries(folder).length === 1, { timeout_ms: 15000, what: 'the early copy saved' });
    const [name] = quick.entries(folder);
    assert.match(name, SCREENSHOT);
    quick.assert_same_pixels(path.join(folder, name), IMAGES[1]);
    await view_when(app, (view) => view.flash === `Saved ${name} to Shots`, 'the panel to name the file');
  } finally {
    await starting.catch(() => {});
    await clip.clear();
  }
});
