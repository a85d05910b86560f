// What the quick-save and clipboard-watch tests share: a store with one active holster, another
// program holding the focus, the desktop's notification service with a recorder of its calls,
// and the switches of the "···" menu flipped as a user does.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { store_path } from './home_runs.mjs';
import { read_view } from './main_view.mjs';
import { click } from './page.mjs';
import { decode_png, pixel_differences } from './png_image.mjs';
import { start, stop, run, wait_until } from './processes.mjs';
import { focus_window } from './user_input.mjs';

export function seed_store(dirs, folder, name = 'Shots') {
  mkdirSync(dirs.app_data, { recursive: true });
  const appData = {
    tasks: [],
    holsters: [{ id: 'h1', name, path: folder }],
    scratchpad: '',
    activeHolsterId: 'h1',
    sectionHeights: [30, 40, 30],
    fontSize: 13,
  };
  writeFileSync(store_path(dirs), JSON.stringify({ appData }));
}

// Another program's window, focused, so the key press cannot reach the panel by focus.
export async function focus_other_window(display) {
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
export async function start_notifications(app) {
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
    // Each Notify call so far: its summary, body and the actions' keys and labels.
    calls: () => notify_calls(monitor.output),
    // The actions of each Notify call so far, as [key, label] pairs.
    actions: () =>
      notify_calls(monitor.output).map(({ actions }) =>
        actions.flatMap((key, index) => (index % 2 === 0 ? [[key, actions[index + 1]]] : [])),
      ),
    stop: async () => {
      await stop(service);
      await stop(monitor);
    },
  };
}

// The Notify calls in dbus-monitor's output: each one's summary, body and actions (keys and
// labels in one list).
function notify_calls(output) {
  const strings = (text) => [...text.matchAll(/string "((?:[^"\\]|\\.)*)"/g)].map((m) => m[1]);
  return output
    .split('method call')
    .slice(1)
    .map((call) => {
      const [head, actions = ''] = call.split(/array \[/);
      return { summary: strings(head)[2], body: strings(head)[3], actions: strings(actions.split(']')[0]) };
    });
}

export const entries = (folder) => readdirSync(folder).sort();
export const added = (folder, before) => entries(folder).filter((name) => !before.includes(name));

// Flips a switch of the "···" menu as a user does (by its setting's key), then gives the focus
// back to the other program.
export async function set_menu_switch(app, other_id, key, on) {
  const menu_open = () => app.script("return document.querySelector('.settings-menu') !== null");
  await click(app, '.title-bar__settings');
  // Null until the host's answer is in: the switch is disabled while it has no value.
  const shown = () =>
    app.script(`const item = document.querySelector('[data-setting="${key}"]');
      return item && !item.disabled ? item.getAttribute('aria-checked') : null;`);
  await wait_until(async () => (await shown()) !== null, { what: `the ${key} switch` });
  if ((await shown()) !== String(on)) await click(app, `[data-setting="${key}"]`);
  await wait_until(async () => (await shown()) === String(on), { what: `${key} shown ${on ? 'on' : 'off'}` });
  await click(app, '.title-bar__settings');
  await wait_until(async () => !(await menu_open()), { what: 'the menu to close' });
  await focus_window(app.display, other_id);
}


// Runs `action` (a key press, a copy in another program) and waits for `count` new entries in
// the folder; answers their names. On a timeout the panel's message is in the failure.
export async function new_entries_after(app, folder, action, count = 1) {
  const before = entries(folder);
  await action();
  try {
    await wait_until(() => added(folder, before).length >= count, { timeout_ms: 15000, what: 'new entries' });
  } catch {
    const { flash } = await read_view(app);
    assert.fail(`${count} new entries expected in the holster's folder; the panel shows ${JSON.stringify(flash)}`);
  }
  return added(folder, before);
}

export function assert_same_pixels(saved_file, source_file) {
  const saved = decode_png(readFileSync(saved_file));
  const source = decode_png(readFileSync(source_file));
  assert.equal(`${saved.width}x${saved.height}`, `${source.width}x${source.height}`);
  assert.ok(saved.pixels.equals(source.pixels), pixel_differences(saved.pixels, source.pixels, source.width));
}
