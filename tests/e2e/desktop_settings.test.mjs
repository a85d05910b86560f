// The host's settings in the "···" menu under a real window manager (openbox): start at login
// writes and removes the autostart entry, keep on top keeps the panel above a window that is
// raised, the reserved edge sets the strut (and the window manager's work area follows) as the
// panel moves and after a restart, and every setting survives a restart.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, realpathSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { runs_test, geometry_file } from './lib/runs.mjs';
import { ensure_display } from './lib/display.mjs';
import { click, click_close, wait_for_shown, wait_for_view } from './lib/page.mjs';
import { program_binary } from './lib/paths.mjs';
import { run, start, stop, wait_until } from './lib/processes.mjs';
import { find_window, window_geometry } from './lib/x11.mjs';
import { start_window_manager } from './lib/window_manager.mjs';

const SETTINGS = ['startAtLogin', 'keepOnTop', 'reserveScreenEdge', 'notifications'];

const x_env = (display) => ({ ...process.env, DISPLAY: display });

async function xprop(display, args) {
  const out = await run('xprop', args, { env: x_env(display) });
  assert.equal(out.code, 0, `xprop ${args.join(' ')}: ${out.stderr}`);
  return out.stdout;
}

// The window's _NET_WM_STRUT_PARTIAL as twelve numbers, or null when it has none.
async function strut_of(display, id) {
  const out = await xprop(display, ['-id', id, '_NET_WM_STRUT_PARTIAL']);
  const match = /=\s*([\d,\s]+)$/m.exec(out);
  return match ? match[1].split(',').map((n) => Number(n.trim())) : null;
}

// The window manager's work area of the first desktop: x, y, width, height.
async function work_area(display) {
  const out = await xprop(display, ['-root', '_NET_WORKAREA']);
  return /=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)/.exec(out).slice(1, 5).map(Number);
}

// Client windows bottom to top, as the window manager stacks them.
async function stacking(display) {
  const out = await xprop(display, ['-root', '_NET_CLIENT_LIST_STACKING']);
  return (/#\s*(.*)$/m.exec(out)?.[1] ?? '').split(',').map((id) => Number(id.trim()));
}

async function is_above(display, upper, lower) {
  const order = await stacking(display);
  return order.indexOf(Number(upper)) > order.indexOf(Number(lower));
}

// Where the window's frame ends at the right: the window plus the border the window manager
// draws around it (_NET_FRAME_EXTENTS: left, right, top, bottom).
async function frame_right_edge(display, id) {
  const geometry = await window_geometry(display, id);
  const extents = /=\s*(\d+),\s*(\d+)/.exec(await xprop(display, ['-id', id, '_NET_FRAME_EXTENTS']));
  return geometry.x + geometry.width + (extents ? Number(extents[2]) : 0);
}

const right_strut = (width, start_y, end_y) => [0, width, 0, 0, 0, 0, start_y, end_y, 0, 0, 0, 0];

// Waits for the strut to reserve `width` pixels at the right, then gives all of it. On a
// timeout the message tells the last strut and window geometry seen.
async function strut_of_width(display, id, width, what) {
  let seen = null;
  try {
    return await wait_until(
      async () => {
        const now = await strut_of(display, id);
        seen = { strut: now, geometry: await window_geometry(display, id) };
        return now?.[1] === width ? now : null;
      },
      { timeout_ms: 10000, what },
    );
  } catch (error) {
    throw new Error(`${error.message}; last seen ${JSON.stringify(seen)}`);
  }
}

// The switches as the menu shows them: key → true/false, plus the disabled ones.
function shown_settings(app) {
  return app.script(`
    const shown = {};
    for (const item of document.querySelectorAll('.settings-section [role="switch"]')) {
      shown[item.dataset.setting] = { on: item.getAttribute('aria-checked') === 'true', disabled: item.disabled };
    }
    return shown;`);
}

async function open_menu(app) {
  await click(app, '.title-bar__settings');
  return wait_until(
    async () => {
      const shown = await shown_settings(app);
      return SETTINGS.every((key) => key in shown) && Object.values(shown).some((s) => !s.disabled) ? shown : null;
    },
    { timeout_ms: 10000, what: 'the settings in the menu' },
  );
}

async function close_menu(app) {
  await click(app, '.scratchpad-text');
  await wait_for_shown(app, () => app.script("return document.querySelector('.settings-menu') !== null"), false, 'the menu to close');
}

async function toggle(app, key, want) {
  await click(app, `[data-setting="${key}"]`);
  await wait_until(async () => (await shown_settings(app))[key]?.on === want, {
    timeout_ms: 10000,
    what: `${key} shown ${want ? 'on' : 'off'}`,
  });
}

const on_states = (shown) => Object.fromEntries(SETTINGS.map((key) => [key, shown[key].on]));

async function place(display, id, x, width) {
  const env = x_env(display);
  assert.equal((await run('xdotool', ['windowsize', id, String(width), '1080'], { env })).code, 0);
  assert.equal((await run('xdotool', ['windowmove', id, String(x), '0'], { env })).code, 0);
}

runs_test('the desktop settings are in force at once and survive a restart', async (runs, t) => {
  const display = await ensure_display();
  await start_window_manager(display);
  const autostart = path.join(runs.dirs.config, 'autostart', 'com.kelvarn.app.desktop');
  const settings_file = path.join(runs.dirs.app_data, 'settings.json');

  let app = await runs.start();
  await wait_for_view(app);
  let id = await find_window(display);

  await t.test('the menu shows the defaults, and nothing is written before a change', async () => {
    const shown = await open_menu(app);
    assert.deepEqual(on_states(shown), {
      startAtLogin: false,
      keepOnTop: false,
      reserveScreenEdge: false,
      notifications: true,
    });
    assert.equal(existsSync(settings_file), false);
    assert.equal(existsSync(autostart), false);
  });

  await t.test('start at login writes the entry with this program, and removes it', async () => {
    await toggle(app, 'startAtLogin', true);
    const entry = readFileSync(autostart, 'utf8');
    assert.match(entry, /^\[Desktop Entry\]$/m);
    assert.match(entry, /^Type=Application$/m);
    // The tested build is not on the PATH: the entry names it by its absolute path.
    assert.equal(/^Exec=(.*)$/m.exec(entry)?.[1], realpathSync(program_binary()));
    await toggle(app, 'startAtLogin', false);
    assert.equal(existsSync(autostart), false, 'the entry is removed');
    await toggle(app, 'startAtLogin', true);
    assert.equal(existsSync(autostart), true);
  });

  await t.test('the menu shows the entry as it is after a change made outside', async () => {
    rmSync(autostart);
    await close_menu(app);
    assert.equal((await open_menu(app)).startAtLogin.on, false);
  });

  await t.test('keep on top keeps the panel above a window that is raised', async () => {
    const other = start('xmessage', ['-geometry', '900x700+900+100', '-name', 'other', 'another window'], {
      env: x_env(display),
    });
    try {
      const other_id = await find_window(display, 'other');
      const raise = async () => {
        await run('xdotool', ['windowactivate', '--sync', other_id], { env: x_env(display) });
        await run('xdotool', ['windowraise', other_id], { env: x_env(display) });
      };
      // Without the setting the raised window covers the panel: the check can tell the two apart.
      await raise();
      await wait_until(() => is_above(display, other_id, id), { timeout_ms: 5000, what: 'the other window on top' });

      await toggle(app, 'keepOnTop', true);
      await wait_until(async () => (await xprop(display, ['-id', id, '_NET_WM_STATE'])).includes('_NET_WM_STATE_ABOVE'), {
        timeout_ms: 5000,
        what: 'the panel to be kept above',
      });
      await raise();
      await wait_until(() => is_above(display, id, other_id), { timeout_ms: 5000, what: 'the panel above the raised window' });
    } finally {
      await stop(other);
    }
  });

  await t.test('the reserved edge is the panel\'s strip at the right of 1920x1080', async () => {
    assert.equal(await strut_of(display, id), null, 'no strut while the setting is off');
    await toggle(app, 'reserveScreenEdge', true);
    const strut = await wait_until(strut_of.bind(null, display, id), { timeout_ms: 5000, what: 'the strut' });
    assert.deepEqual(strut, right_strut(280, 0, 1079));
    const area = await wait_until(async () => ((await work_area(display))[2] === 1640 ? work_area(display) : null), {
      timeout_ms: 5000,
      what: 'the work area to leave the panel free',
    });
    assert.deepEqual(area, [0, 0, 1640, 1080]);
  });

  await t.test('the strut follows the panel to another width', async () => {
    await place(display, id, 1520, 400);
    const strut = await strut_of_width(display, id, 400, 'the strut of a 400 px panel');
    assert.deepEqual(strut, right_strut(400, 0, 1079));
    assert.equal((await work_area(display))[2], 1520);
  });

  await t.test('a maximised window leaves the reserved strip free', async () => {
    const other = start('xmessage', ['-geometry', '300x200+100+100', '-name', 'maximised', 'a maximised window'], {
      env: x_env(display),
    });
    try {
      const other_id = await find_window(display, 'maximised');
      const maximise = ['-i', '-r', other_id, '-b', 'add,maximized_vert,maximized_horz'];
      assert.equal((await run('wmctrl', maximise, { env: x_env(display) })).code, 0);
      await wait_until(async () => /MAXIMIZED_HORZ/.test(await xprop(display, ['-id', other_id, '_NET_WM_STATE'])), {
        timeout_ms: 5000,
        what: 'the other window to be maximised',
      });
      // Maximised, it fills the screen up to the panel's strip and no further.
      const edge = await wait_until(
        async () => {
          const now = await frame_right_edge(display, other_id);
          return now > 1000 ? now : null;
        },
        { timeout_ms: 5000, what: 'the maximised window to grow' },
      );
      assert.equal(edge, 1520);
    } finally {
      await stop(other);
    }
  });

  await t.test('notifications can be turned off; the file holds the settings, private', async () => {
    await toggle(app, 'notifications', false);
    const saved = JSON.parse(readFileSync(settings_file, 'utf8'));
    assert.deepEqual(saved, {
      keepOnTop: true,
      reserveScreenEdge: true,
      notifications: false,
      watchClipboard: false,
      watchTextAndFiles: false,
      quickSaveShortcut: '<Control><Alt>v',
      showPanelShortcut: '',
    });
    assert.equal(statSync(settings_file).mode & 0o777, 0o600);
  });

  await t.test('after a restart the settings and the strut are in force again', async () => {
    await click_close(app);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    assert.equal(JSON.parse(readFileSync(geometry_file(runs.dirs), 'utf8')).width, 400);
    app = await runs.start();
    await wait_for_view(app);
    id = await find_window(display);
    const strut = await strut_of_width(display, id, 400, 'the strut after the restart');
    assert.deepEqual(strut, right_strut(400, 0, 1079));
    assert.match(await xprop(display, ['-id', id, '_NET_WM_STATE']), /_NET_WM_STATE_ABOVE/);
    assert.deepEqual(on_states(await open_menu(app)), {
      startAtLogin: false,
      keepOnTop: true,
      reserveScreenEdge: true,
      notifications: false,
    });
  });

  await t.test('turning the reserved edge off gives the strip back', async () => {
    await toggle(app, 'reserveScreenEdge', false);
    await wait_until(async () => (await strut_of(display, id)) === null, { timeout_ms: 5000, what: 'the strut removed' });
    await wait_until(async () => (await work_area(display))[2] === 1920, { timeout_ms: 5000, what: 'the full work area' });
  });
});

runs_test('in a Wayland session the reserved edge says it is not available there', async (runs) => {
  await ensure_display();
  const app = await runs.start({ env: { XDG_SESSION_TYPE: 'wayland' } });
  await wait_for_view(app);
  const shown = await open_menu(app);
  assert.equal(shown.reserveScreenEdge.disabled, true);
  assert.equal(shown.keepOnTop.disabled, false);
  const note = await app.script(
    "return document.querySelector('[data-setting=\"reserveScreenEdge\"]').closest('.settings-section__item').textContent",
  );
  assert.match(note, /Not available on Wayland/);
  const refused = await app.invoke('plugin:settings|set', { key: 'reserveScreenEdge', value: true });
  assert.deepEqual(refused, { ok: false, e: 'Not available on Wayland' });
});

// XDG_CURRENT_DESKTOP as a KDE Plasma session sets it: its X11 side hears of neither keys nor new
// copies while another program has the focus.
runs_test('in a Wayland session the shortcuts and the clipboard watch say why they are not available', async (runs) => {
  await ensure_display();
  const app = await runs.start({ env: { XDG_SESSION_TYPE: 'wayland', XDG_CURRENT_DESKTOP: 'KDE' } });
  await wait_for_view(app);
  await open_menu(app);
  const note_of = (key) =>
    app.script(`return document.querySelector('[data-setting="${key}"]').closest('.settings-section__item').textContent`);
  await wait_until(async () => /Not available on Wayland: /.test(await note_of('quickSaveShortcut')), {
    what: 'the shortcut row to say why',
  });
  assert.match(await note_of('watchClipboard'), /Not available in this session: this desktop tells the panel of new copies only while it has the focus/);
  // Held by a key grab only, the show-and-hide shortcut would not be heard from other windows.
  assert.match(await note_of('showPanelShortcut'), /Not available on Wayland: /);
  const refused = await app.invoke('plugin:settings|set', { key: 'watchClipboard', value: true });
  assert.equal(refused.ok, false);
  assert.match(refused.e, /^Not available in this session/);
});
