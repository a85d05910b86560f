// Reading the clipboard through the Wayland compositor, in a real Wayland session: sway on its
// headless backend, the program's window on XWayland, and another Wayland program (wl-copy)
// copying while the panel has no focus, as do hostile owners (tests/e2e/tools/) that send without
// end, never send, or offer made-up types. On such desktops the X11 side hears of a new copy only
// while one of its windows has the focus; the watch and quick save read the compositor's
// clipboard through its data-control protocol instead.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { home_test, store_path } from './lib/home_runs.mjs';
import { click, wait_for_view } from './lib/page.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { is_alive, sleep, stop, wait_until } from './lib/processes.mjs';
import * as quick from './lib/quick_save.mjs';
import {
  focused_window,
  hostile_owner,
  session_env,
  start_wayland_session,
  sway_command,
  wl_copy,
  wl_paste,
} from './lib/wayland_session.mjs';

const FIXTURES = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures');
const IMAGES = ['shot-64x48.png', 'rgba-4x3.png', 'rgb-4x3.png'].map((name) => path.join(FIXTURES, name));
const OWN_TEXT = 'copied from the scratchpad';
const SCREENSHOT = /^screenshot-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.png$/;

// Flips a switch of the "···" menu; it must be offered (not greyed out with a reason).
async function set_switch(app, key, on) {
  await click(app, '.title-bar__settings');
  const shown = () =>
    app.script(`const item = document.querySelector('[data-setting="${key}"]');
      return item && !item.disabled ? item.getAttribute('aria-checked') : null;`);
  await wait_until(async () => (await shown()) !== null, { what: `the ${key} switch to be offered` });
  if ((await shown()) !== String(on)) await click(app, `[data-setting="${key}"]`);
  await wait_until(async () => (await shown()) === String(on), { what: `${key} shown ${on ? 'on' : 'off'}` });
  await click(app, '.title-bar__settings');
}

// The panel is on the first workspace. The user works in it (the engine may hold back a hidden
// window's frames), then moves to an empty one, where no window has the focus.
async function in_panel(session, action) {
  await sway_command(session, 'workspace', '1');
  await wait_until(async () => (await focused_window(session)) !== null, { what: 'the panel to take the focus' });
  await action();
  await sway_command(session, 'workspace', '2');
  await wait_until(async () => (await focused_window(session)) === null, { what: 'no window to hold the focus' });
}

home_test('on a wlroots desktop the watch and quick save read the clipboard through the compositor', async (home, t) => {
  const session = await start_wayland_session();
  const copies = [];
  let app = null;
  // Another Wayland program copies the file as the type; the watch's save is waited for.
  const copy = (type, file) => copies.push(wl_copy(session, type, file));
  try {
    const root = path.dirname(home.dirs.home);
    const folder = path.join(root, 'holster');
    mkdirSync(folder);
    quick.seed_store(home.dirs, folder);
    const store = JSON.parse(readFileSync(store_path(home.dirs), 'utf8'));
    store.appData.scratchpad = OWN_TEXT;
    writeFileSync(store_path(home.dirs), JSON.stringify(store));
    app = await home.start({ env: session_env(session) });
    await wait_for_view(app);

    await t.test('the watch is offered and turned on; then another workspace takes the focus', async () => {
      await in_panel(session, () => set_switch(app, 'watchClipboard', true));
    });

    await t.test('three images copied with wl-copy while the panel has no focus give three files', async () => {
      for (const image of [IMAGES[2], IMAGES[0], IMAGES[1]]) {
        const [name] = await quick.new_entries_after(app, folder, () => copy('image/png', image));
        assert.match(name, SCREENSHOT);
        quick.assert_same_pixels(path.join(folder, name), image);
      }
    });

    await t.test('copied text is left alone while the watch takes images only', async () => {
      const text = path.join(root, 'copied.txt');
      writeFileSync(text, 'not saved while images only');
      const before = quick.entries(folder);
      copy('text/plain;charset=utf-8', text);
      // The watch takes copies in order: the image's file proves the text was passed over.
      const [image] = await quick.new_entries_after(app, folder, () => copy('image/png', IMAGES[2]));
      assert.deepEqual(quick.added(folder, before), [image]);
      quick.assert_same_pixels(path.join(folder, image), IMAGES[2]);
    });

    await t.test('hostile owners (endless, silent, made-up types) are cut off and the watch goes on', async () => {
      const before = quick.entries(folder);
      for (const mode of ['endless', 'silent', 'bogus']) {
        const owner = await hostile_owner(session, mode);
        // Past the read's time bound: the read has ended, one way or the other.
        await sleep(2500);
        assert.ok(is_alive(app.pid), `the program is still running after the ${mode} owner`);
        await stop(owner);
      }
      const [image] = await quick.new_entries_after(app, folder, () => copy('image/png', IMAGES[1]));
      assert.deepEqual(quick.added(folder, before), [image], 'nothing of the hostile owners was saved');
      quick.assert_same_pixels(path.join(folder, image), IMAGES[1]);
    });

    await t.test("the panel's own copy is not taken, with text watched too", async () => {
      const before = quick.entries(folder);
      // With the focus, the panel's X11 copy becomes the Wayland clipboard.
      await in_panel(session, async () => {
        await set_switch(app, 'watchTextAndFiles', true);
        await click(app, '.scratchpad-copy');
        await wait_until(async () => (await wl_paste(session)) === OWN_TEXT, {
          what: "the panel's copy on the Wayland clipboard",
        });
      });
      const [image] = await quick.new_entries_after(app, folder, () => copy('image/png', IMAGES[0]));
      assert.deepEqual(quick.added(folder, before), [image], 'only the other program\'s copy was saved');
    });

    await t.test("quick save's one read goes through the compositor too", async () => {
      await in_panel(session, () => set_switch(app, 'watchClipboard', false));
      const text = path.join(root, 'quick.txt');
      writeFileSync(text, 'quick save through the compositor');
      copy('text/plain;charset=utf-8', text);
      await wait_until(async () => (await wl_paste(session)) === 'quick save through the compositor', {
        what: 'the text on the Wayland clipboard',
      });
      assert.equal(await focused_window(session), null);
      // What the shortcut's press makes the page ask for.
      const saved = await app.invoke('plugin:quick_save|save', {
        folderPath: folder,
        holsterName: 'Shots',
        imageName: 'quick-shot',
        noteName: 'quick-note',
      });
      assert.equal(saved.ok, true, JSON.stringify(saved));
      assert.equal(saved.v.kind, 'text');
      assert.equal(readFileSync(path.join(folder, saved.v.names[0]), 'utf8'), 'quick save through the compositor');
    });
  } finally {
    for (const child of copies) await stop(child);
    // Before its display goes with the compositor.
    await app?.close();
    await session.stop();
  }
});
