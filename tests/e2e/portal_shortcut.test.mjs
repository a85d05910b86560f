// The quick-save shortcut in a Wayland session (the program started with the session type a
// Wayland desktop sets), held by the desktop through its portal's GlobalShortcuts interface.
//
// The portal here is a stand-in (tests/e2e/tools/portal_stand_in.c) on the run's own session bus:
// no desktop portal with global shortcuts runs on these machines. It implements the published
// host Registry and GlobalShortcuts interfaces, records the calls, and emits Activated when the
// test says the user pressed the keys, as the desktop would. Everything else is real: the
// program, its X11 clipboard, the files, the menu read through the page.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { start_shared_driver } from './lib/app.mjs';
import { Clipboard } from './lib/clipboard.mjs';
import { home_test } from './lib/home_runs.mjs';
import { click, wait_for_view } from './lib/page.mjs';
import { start_portal_stand_in } from './lib/portal.mjs';
import { sleep, stop, wait_until } from './lib/processes.mjs';
import { press_keys } from './lib/user_input.mjs';
import * as quick from './lib/quick_save.mjs';

// As a GNOME session sets them: its X11 side sees every new copy, but hears no key grab while
// another program has the focus.
const WAYLAND = { XDG_SESSION_TYPE: 'wayland', XDG_CURRENT_DESKTOP: 'GNOME' };
const ROW = '[data-setting="quickSaveShortcut"]';

// The shortcut's row as the menu shows it: the keys' label, whether they can be recorded, and
// the row's whole text (its notes and messages).
async function shortcut_row(app) {
  return app.script(`const row = document.querySelector('${ROW}');
    const keys = row && row.querySelector('.shortcut-field__keys');
    return row && keys ? { label: keys.textContent, disabled: keys.disabled, text: row.textContent } : null;`);
}

async function open_menu(app) {
  await click(app, '.title-bar__settings');
  await wait_until(async () => (await shortcut_row(app)) !== null, { what: 'the shortcut row in the menu' });
}

async function on_wayland(home, portal_args, body) {
  const shared = await start_shared_driver(home.dirs, WAYLAND);
  let portal = null;
  try {
    portal = await start_portal_stand_in(shared.bus, portal_args);
    await body(shared, portal);
  } catch (error) {
    if (portal) error.message += `\n--- portal stand-in ---\n${portal.output()}`;
    throw error;
  } finally {
    await portal?.stop();
    await shared.stop();
  }
}

home_test('in a Wayland session the desktop portal binds the shortcut on every start and its presses save', async (home, t) => {
  const folder = path.join(path.dirname(home.dirs.home), 'holster');
  mkdirSync(folder);
  quick.seed_store(home.dirs, folder);
  await on_wayland(home, ['--trigger', 'Ctrl+Alt+Shift+V'], async (shared, portal) => {
    const app = await home.start({ shared });
    await wait_for_view(app);

    await t.test('the program registers its id, then opens a session and binds the shortcut', async () => {
      await wait_until(() => portal.calls().some((call) => call.method === 'BindShortcuts'), {
        what: 'the shortcut bound through the portal',
      });
      const calls = portal.calls();
      assert.deepEqual(calls.map((call) => call.method), ['Register', 'CreateSession', 'BindShortcuts']);
      assert.equal(calls[0].app_id, 'com.kelvarn.app');
      assert.equal(calls[1].app_id, 'com.kelvarn.app', 'registered before the first portal call');
      assert.equal(calls[2].session, calls[1].session);
      assert.equal(calls[2].count, '1');
      assert.equal(calls[2].id, 'quick-save');
      assert.equal(calls[2].preferred_trigger, 'CTRL+ALT+v');
    });

    await t.test('the menu shows the keys as the desktop bound them, changed in its settings', async () => {
      await open_menu(app);
      await wait_until(async () => (await shortcut_row(app)).label === 'Ctrl+Alt+Shift+V', {
        what: "the desktop's keys in the row",
      });
      const row = await shortcut_row(app);
      assert.equal(row.disabled, true);
      assert.match(row.text, /Set by the desktop: change it in the desktop's keyboard settings/);
      assert.doesNotMatch(row.text, /Not available/);
      const refused = await app.invoke('plugin:settings|set', { key: 'quickSaveShortcut', value: '<Control><Alt>k' });
      assert.equal(refused.ok, false);
      assert.match(refused.e, /change it in the desktop's settings/);
    });

    await t.test('a rebinding in the desktop shows in the open menu', async () => {
      portal.change('Super+S');
      await wait_until(async () => (await shortcut_row(app)).label === 'Super+S', { what: 'the new keys in the row' });
    });

    await t.test('an activation from the desktop saves the clipboard while another program has the focus', async () => {
      await click(app, '.title-bar__settings');
      const clip = new Clipboard(app.display);
      const { other } = await quick.focus_other_window(app.display);
      try {
        await clip.hold_text('saved through the portal');
        // The X11 grab was let go when the desktop bound the shortcut: a press reaches no one
        // here, and the one activation gives one file.
        await press_keys(app.display, 'ctrl+alt+v');
        const [note] = await quick.new_entries_after(app, folder, () => portal.activate('quick-save'));
        assert.match(note, /^note-\d{4}-\d\d-\d\d-\d{6}\.txt$/);
        assert.equal(readFileSync(path.join(folder, note), 'utf8'), 'saved through the portal');
        await sleep(1500);
        assert.deepEqual(readdirSync(folder), [note], 'one activation, one file');
      } finally {
        await clip.clear();
        await stop(other);
      }
    });

    await t.test('the next start binds the shortcut again', async () => {
      await app.close();
      const again = await home.start({ shared });
      await wait_for_view(again);
      await wait_until(() => portal.calls().filter((call) => call.method === 'BindShortcuts').length === 2, {
        what: 'the shortcut bound again',
      });
      const methods = portal.calls().map((call) => call.method);
      assert.deepEqual(methods.slice(-3), ['Register', 'CreateSession', 'BindShortcuts']);
    });
  });
});

home_test('in a Wayland session whose portal has no global shortcuts the row says why', async (home) => {
  await on_wayland(home, ['--without-shortcuts'], async (shared, portal) => {
    const app = await home.start({ shared });
    await wait_for_view(app);
    await open_menu(app);
    await wait_until(async () => /Not available on Wayland/.test((await shortcut_row(app)).text), {
      what: 'the row to say why',
    });
    assert.match(
      (await shortcut_row(app)).text,
      /Not available on Wayland: a key grab works there only while the panel has the focus, and the desktop portal offers no global shortcuts/,
    );
    assert.deepEqual(portal.calls().map((call) => call.method), ['Register']);
  });
});

home_test('in a Wayland session a bind the user cancels is told in the row', async (home) => {
  await on_wayland(home, ['--cancel-bind'], async (shared) => {
    const app = await home.start({ shared });
    await wait_for_view(app);
    await open_menu(app);
    await wait_until(async () => /cancelled/.test((await shortcut_row(app)).text), { what: 'the refusal in the row' });
    const row = await shortcut_row(app);
    assert.match(row.text, /The desktop's dialog was cancelled while binding the shortcut/);
    assert.equal(row.disabled, false, 'the program holds it again, as far as it can');
  });
});
