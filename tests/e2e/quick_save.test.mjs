// Quick save as a user does it: another program has the focus, the clipboard holds an image, a
// text or files copied in a file manager, and Ctrl+Alt+V puts it into the active holster with no
// dialog, under a free name, with the panel's message and a desktop notification. The
// notification service is a real one (dunst) on the run's own session bus; dbus-monitor on that
// bus records the calls as they arrive.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, readlinkSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { home_test, store_path } from './lib/home_runs.mjs';
import { Clipboard } from './lib/clipboard.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { decode_png, pixel_differences } from './lib/png_image.mjs';
import { start, stop, run, wait_until } from './lib/processes.mjs';
import { focus_window, press_keys } from './lib/user_input.mjs';
import { read_view, view_when } from './lib/main_view.mjs';
import { click } from './lib/page.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SCREENSHOT = /^screenshot-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.png$/;
const NOTE = /^note-\d{4}-\d\d-\d\d-\d{6}( \(\d+\))?\.txt$/;

function seed_store(dirs, folder) {
  mkdirSync(dirs.app_data, { recursive: true });
  const appData = {
    tasks: [],
    holsters: [{ id: 'h1', name: 'Shots', path: folder }],
    scratchpad: '',
    activeHolsterId: 'h1',
    sectionHeights: [30, 40, 30],
    fontSize: 13,
  };
  writeFileSync(store_path(dirs), JSON.stringify({ appData }));
}

// Another program's window, focused, so the key press cannot reach the panel by focus.
async function focus_other_window(display) {
  const other = start('xmessage', ['-name', 'other-program', 'another program has the focus'], {
    env: { ...process.env, DISPLAY: display },
  });
  let id = '';
  await wait_until(
    async () => {
      const found = await run('xdotool', ['search', '--onlyvisible', '--classname', 'other-program'], {
        env: { ...process.env, DISPLAY: display },
        timeout_ms: 3000,
      });
      id = found.stdout.trim().split('\n')[0] ?? '';
      return id !== '';
    },
    { timeout_ms: 10000, what: 'the other program to show its window' },
  );
  await focus_window(display, id);
  const focused = await run('xdotool', ['getwindowfocus'], { env: { ...process.env, DISPLAY: display } });
  assert.equal(focused.stdout.trim(), id, 'the other program holds the focus');
  return { other, id };
}

// The desktop's notification service and a recorder of what is sent to it.
async function start_notifications(app) {
  const env = { ...process.env, DISPLAY: app.display, DBUS_SESSION_BUS_ADDRESS: app.bus.address };
  const monitor = start('dbus-monitor', ["interface='org.freedesktop.Notifications',member='Notify'"], { env });
  const service = start('dunst', [], { env });
  await wait_until(
    async () => {
      const names = await run(
        'dbus-send',
        ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.ListNames'],
        { env, timeout_ms: 3000 },
      );
      return names.stdout.includes('"org.freedesktop.Notifications"');
    },
    { timeout_ms: 10000, what: 'the notification service on the session bus' },
  );
  return {
    // The summaries of the Notify calls so far, in order.
    summaries: () => {
      const calls = monitor.output.split('method call').slice(1);
      return calls.map((call) => [...call.matchAll(/string "((?:[^"\\]|\\.)*)"/g)].map((m) => m[1])[2]);
    },
    actions: () => monitor.output.includes('string "open-folder"') && monitor.output.includes('string "copy-path"'),
    stop: async () => {
      await stop(service);
      await stop(monitor);
    },
  };
}

function assert_same_pixels(file) {
  const saved = decode_png(readFileSync(file));
  const source = decode_png(readFileSync(SHOT_FILE));
  assert.ok(saved.pixels.equals(source.pixels), pixel_differences(saved.pixels, source.pixels, 64));
}

const entries = (folder) => readdirSync(folder).sort();
const added = (folder, before) => entries(folder).filter((name) => !before.includes(name));

// Flips the "Notifications" switch of the "···" menu as a user does, then gives the focus back to
// the other program.
async function set_notifications(app, other_id, on) {
  const menu_open = () => app.script("return document.querySelector('.settings-menu') !== null");
  await click(app, '.title-bar__settings');
  // Null until the host's answer is in: the switch is disabled while it has no value.
  const shown = () =>
    app.script(`const item = document.querySelector('[data-setting="notifications"]');
      return item && !item.disabled ? item.getAttribute('aria-checked') : null;`);
  await wait_until(async () => (await shown()) !== null, { what: 'the Notifications switch' });
  if ((await shown()) !== String(on)) await click(app, '[data-setting="notifications"]');
  await wait_until(async () => (await shown()) === String(on), { what: `Notifications shown ${on ? 'on' : 'off'}` });
  await click(app, '.title-bar__settings');
  await wait_until(async () => !(await menu_open()), { what: 'the menu to close' });
  await focus_window(app.display, other_id);
}

async function quick_save(app, folder, count = 1) {
  const before = entries(folder);
  await press_keys(app.display, 'ctrl+alt+v');
  try {
    await wait_until(() => added(folder, before).length >= count, { timeout_ms: 15000, what: 'files' });
  } catch {
    const { flash } = await read_view(app);
    assert.fail(`${count} new entries expected in the holster's folder; the panel shows ${JSON.stringify(flash)}`);
  }
  return added(folder, before);
}

home_test('Ctrl+Alt+V saves the clipboard into the active holster from another program', async (home, t) => {
  const root = path.dirname(home.dirs.home);
  const folder = path.join(root, 'holster');
  mkdirSync(folder);
  seed_store(home.dirs, folder);
  const app = await home.start();
  const clip = new Clipboard(app.display);
  const notices = await start_notifications(app);
  const { other, id: other_id } = await focus_other_window(app.display);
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
      assert.ok(notices.actions(), 'the notification offers to open the folder and copy the path');
    });

    await t.test('two quick saves in the same second give two files', async () => {
      const before = entries(folder);
      await press_keys(app.display, 'ctrl+alt+v');
      await press_keys(app.display, 'ctrl+alt+v');
      await wait_until(() => added(folder, before).length >= 2, { timeout_ms: 15000, what: 'two new files' });
      const names = added(folder, before);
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
      await set_notifications(app, other_id, false);
      await clip.hold_text('quiet');
      const [quiet] = await quick_save(app, folder);
      await view_when(app, (view) => view.flash === `Saved ${quiet} to Shots`, 'the panel to name the note');
      // Turned on again, the next save is notified; calls arrive in order, so by then a call
      // for the quiet save would have been recorded.
      await set_notifications(app, other_id, true);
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
        (view) => view.flash?.startsWith('Copied 2 files to Shots. Not copied: gone.txt: No such file or directory'),
        'the panel to count the copies and name what could not be copied',
      );
      await wait_until(() => notices.summaries().includes('Copied 2 files to Shots'), { what: 'the notification of the copy' });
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
      assert.equal(readlinkSync(path.join(folder, 'link')), 'a.txt', 'a link is copied as a link');
    });

    await t.test('an empty clipboard saves nothing and says so', async () => {
      await clip.clear();
      const before = entries(folder);
      await press_keys(app.display, 'ctrl+alt+v');
      await view_when(app, (view) => view.flash?.startsWith('Error: '), 'the panel to say nothing was saved');
      assert.deepEqual(entries(folder), before);
    });
  } finally {
    await stop(other);
    await clip.clear();
    await notices.stop();
  }
});
