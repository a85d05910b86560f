// The shortcut that shows and hides the panel, set in the "···" menu as a user does it: pressed
// while another program has the focus it brings the panel forward and focused, pressed again it
// minimises it, and a minimised panel comes back on it. It is kept across a restart, and the
// quick-save combination is refused for it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { ensure_display } from './lib/display.mjs';
import { home_test } from './lib/home_runs.mjs';
import { click, Key, type_into, wait_for_view } from './lib/page.mjs';
import { program_binary, user_env } from './lib/paths.mjs';
import { run, start, stop, wait_for_exit, wait_until } from './lib/processes.mjs';
import { focus_other_window } from './lib/quick_save.mjs';
import { press_keys } from './lib/user_input.mjs';
import { start_window_manager, wm_state } from './lib/window_manager.mjs';
import { find_window } from './lib/x11.mjs';

const ROW = '.settings-section [data-setting="showPanelShortcut"]';
const KEYS = `${ROW} .shortcut-field__keys`;
const shown_keys = (app) => app.script(`return document.querySelector('${KEYS}')?.textContent ?? null`);
const alert_text = (app) =>
  app.script(`return document.querySelector('.settings-section [role="alert"]')?.textContent ?? null`);

// The window the window manager holds active, as a decimal X id ('0' for none).
async function active_window(display) {
  const out = await run('xprop', ['-root', '_NET_ACTIVE_WINDOW'], { env: { ...process.env, DISPLAY: display } });
  const match = /window id # (0x[0-9a-f]+)/i.exec(out.stdout);
  return match ? String(Number(match[1])) : '0';
}

// Waits for the panel's window to be in the ICCCM state given, and for whether it is active.
async function wait_for_panel(display, id, state, active, what) {
  let seen = {};
  await wait_until(
    async () => {
      seen = { state: await wm_state(display, id), active: (await active_window(display)) === id };
      return seen.state === state && seen.active === active;
    },
    { timeout_ms: 10000, what },
  ).catch(() => {});
  assert.deepEqual(seen, { state, active }, what);
}

// A started panel under the window manager, its window's id, and its menu open at the row.
async function start_with_menu(home) {
  const display = await ensure_display();
  await start_window_manager(display);
  const app = await home.start();
  await wait_for_view(app);
  const id = await find_window(app.display);
  await click(app, '.title-bar__settings');
  await wait_until(async () => (await shown_keys(app)) === '—', { what: 'no show-and-hide shortcut at first' });
  return { app, id };
}

// Records the keys in the row as a user does, and waits for the host's label of them.
async function record(app, keys, label) {
  await click(app, KEYS);
  await type_into(app, KEYS, ...keys, Key.NULL);
  await wait_until(async () => (await shown_keys(app)) === label, { what: `${label} in the menu` });
}

home_test('the show-and-hide shortcut brings the panel forward from another window and hides it', async (home) => {
  const settings_file = path.join(home.dirs.app_data, 'settings.json');
  const { app: first, id } = await start_with_menu(home);

  // Quick save's combination is refused, with the reason in the menu.
  await click(first, KEYS);
  await type_into(first, KEYS, Key.CONTROL, Key.ALT, 'v', Key.NULL);
  await wait_until(async () => (await alert_text(first)) === 'Quick save already uses this combination', {
    what: 'the refusal of the quick-save combination',
  });
  assert.equal(await shown_keys(first), '—');

  await record(first, [Key.CONTROL, Key.ALT, 'h'], 'Ctrl+Alt+H');
  assert.equal(JSON.parse(readFileSync(settings_file, 'utf8')).showPanelShortcut, '<Control><Alt>h');

  const { other } = await focus_other_window(first.display);
  try {
    await wait_for_panel(first.display, id, 'Normal', false, 'the panel shown behind the other program');
    await press_keys(first.display, 'ctrl+alt+h');
    await wait_for_panel(first.display, id, 'Normal', true, 'the panel brought forward and focused');
    await press_keys(first.display, 'ctrl+alt+h');
    await wait_for_panel(first.display, id, 'Iconic', false, 'the focused panel hidden');
    await press_keys(first.display, 'ctrl+alt+h');
    await wait_for_panel(first.display, id, 'Normal', true, 'the hidden panel shown again');

    // A second start while it is hidden shows it too, and exits.
    await press_keys(first.display, 'ctrl+alt+h');
    await wait_for_panel(first.display, id, 'Iconic', false, 'the panel hidden before the second start');
    const env = user_env(home.dirs, first.display, { DBUS_SESSION_BUS_ADDRESS: first.bus.address });
    const second = start(program_binary(), [], { env });
    const status = await wait_for_exit(second, 30000);
    if (status === null) await stop(second);
    assert.deepEqual(status, { code: 0, signal: null }, second.output);
    await wait_for_panel(first.display, id, 'Normal', true, 'the panel shown by the second start');
  } finally {
    await stop(other);
  }
  await first.close();

  // The next start holds the kept shortcut from the first press.
  const next = await home.start();
  await wait_for_view(next);
  const next_id = await find_window(next.display);
  const { other: again } = await focus_other_window(next.display);
  try {
    await press_keys(next.display, 'ctrl+alt+h');
    await wait_for_panel(next.display, next_id, 'Normal', true, 'the panel brought forward after a restart');
    await press_keys(next.display, 'ctrl+alt+h');
    await wait_for_panel(next.display, next_id, 'Iconic', false, 'the panel hidden after a restart');
  } finally {
    await stop(again);
  }
});

// Ctrl+Alt+Shift+V shares its key with quick save's Ctrl+Alt+V: each press of it is heard, not
// only the first.
home_test('a show-and-hide shortcut on the key quick save uses works at every press', async (home) => {
  const { app, id } = await start_with_menu(home);
  await record(app, [Key.CONTROL, Key.ALT, Key.SHIFT, 'v'], 'Ctrl+Alt+Shift+V');

  const { other } = await focus_other_window(app.display);
  try {
    await press_keys(app.display, 'ctrl+alt+shift+v');
    await wait_for_panel(app.display, id, 'Normal', true, 'the panel brought forward');
    await press_keys(app.display, 'ctrl+alt+shift+v');
    await wait_for_panel(app.display, id, 'Iconic', false, 'the panel hidden at the second press');
  } finally {
    await stop(other);
  }
});
