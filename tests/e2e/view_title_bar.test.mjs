// The title bar with the real X pointer: pressing on the bar and moving moves the window, a
// press on one of its buttons does not, and "✕" ends the program with the geometry written.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { runs_test, geometry_file } from './lib/runs.mjs';
import { click_close, wait_for_view } from './lib/page.mjs';
import { drag, element_centre } from './lib/pointer.mjs';
import { wait_until } from './lib/processes.mjs';
import { find_window, window_geometry } from './lib/x11.mjs';

const MOVE = { dx: -400, dy: 120 };
const ALLOWANCE = 12; // the toolkit starts the move only after a few pixels of travel

runs_test('dragging the title bar moves the window; its buttons do not', async (runs, t) => {
  const app = await runs.start();
  await wait_for_view(app);
  const id = await find_window(app.display);
  const before = await window_geometry(app.display, id);

  await t.test('a press on the bar moves the window with the pointer', async () => {
    const from = await element_centre(app, '.title-bar__name');
    await drag(app.display, from, { x: from.x + MOVE.dx, y: from.y + MOVE.dy }, { steps: 20, pause_ms: 30 });
    const after = await wait_until(
      async () => {
        const now = await window_geometry(app.display, id);
        return now.x !== before.x ? now : null;
      },
      { timeout_ms: 5000, what: 'the window to move' },
    );
    assert.ok(Math.abs(after.x - (before.x + MOVE.dx)) <= ALLOWANCE, `x ${after.x}, from ${before.x}`);
    assert.ok(Math.abs(after.y - (before.y + MOVE.dy)) <= ALLOWANCE, `y ${after.y}, from ${before.y}`);
    assert.equal(after.width, before.width);
  });

  await t.test('a press on a title-bar button does not move it', async () => {
    const at = await window_geometry(app.display, id);
    const from = await element_centre(app, '.title-bar__settings');
    await drag(app.display, from, { x: from.x - 150, y: from.y + 60 }, { steps: 10, pause_ms: 30 });
    assert.deepEqual(await window_geometry(app.display, id), at);
  });

  await t.test('"✕" ends the program and writes where the window stood', async () => {
    const at = await window_geometry(app.display, id);
    await click_close(app);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    const saved = JSON.parse(readFileSync(geometry_file(runs.dirs), 'utf8'));
    assert.deepEqual(saved, at);
  });
});
