// Under a real window manager (openbox): the saved geometry is restored, "─" minimises, and a
// close from the window manager writes the file. Openbox may nudge an undecorated window's
// placement, so positions are compared with a small allowance.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { runs_test, geometry_file, write_geometry_text } from './lib/runs.mjs';
import { ensure_display } from './lib/display.mjs';
import { wait_for_view } from './lib/page.mjs';
import { click_at } from './lib/pointer.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { find_window, window_geometry } from './lib/x11.mjs';
import { map_state, start_window_manager, wm_state } from './lib/window_manager.mjs';

const SAVED = { x: 200, y: 100, width: 320, height: 700 };
const ALLOWANCE = 2;

function assert_near(got, want, what) {
  for (const key of ['x', 'y', 'width', 'height']) {
    assert.ok(Math.abs(got[key] - want[key]) <= ALLOWANCE, `${what}: ${key} ${got[key]} is not about ${want[key]}`);
  }
}

runs_test('with a window manager the saved geometry comes back and "─" minimises', async (runs, t) => {
  await start_window_manager(await ensure_display());
  write_geometry_text(runs.dirs, JSON.stringify(SAVED));
  const app = await runs.start();
  await wait_for_view(app);
  const id = await find_window(app.display);

  await t.test('the saved position and size are restored', async () => {
    let seen;
    await wait_until(
      async () => {
        seen = await window_geometry(app.display, id);
        return ['x', 'y', 'width', 'height'].every((key) => Math.abs(seen[key] - SAVED[key]) <= ALLOWANCE);
      },
      { timeout_ms: 5000, what: 'the restored geometry' },
    ).catch(() => {});
    assert_near(seen, SAVED, 'restored');
  });

  await t.test('"─" minimises the window', async () => {
    assert.equal(await wm_state(app.display, id), 'Normal');
    // A real press of the pointer: a click through the driver waits for the page's next frame,
    // which a window being minimised may never draw.
    await click_at(app, '.title-bar__minimize');
    const state = await wait_until(async () => ((await wm_state(app.display, id)) === 'Iconic' ? 'Iconic' : null), {
      timeout_ms: 5000,
      what: 'the window to be iconic',
    }).catch(() => null);
    assert.equal(state, 'Iconic');
    assert.notEqual(await map_state(app.display, id), 'IsViewable', 'the window is no longer viewable');
  });

  await t.test('a close from the window manager writes the geometry', async () => {
    await run('wmctrl', ['-i', '-c', id], { env: { ...process.env, DISPLAY: app.display } });
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    const saved = JSON.parse(readFileSync(geometry_file(runs.dirs), 'utf8'));
    assert_near(saved, SAVED, 'written at close');
  });
});
