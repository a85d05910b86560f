// Where the window opens and what window_state.json holds, without a window manager (GTK then
// applies positions and sizes exactly): the first-start placement, the written form, restores of
// good and unusable files, and a killed process that leaves the file alone.
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { runs_test, geometry_file, write_geometry_text } from './lib/runs.mjs';
import { SCREEN } from './lib/display.mjs';
import { click_close, wait_for_view } from './lib/page.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { find_window, window_geometry } from './lib/x11.mjs';

const DEFAULT_PLACE = { x: SCREEN.width - 280, y: 0, width: 280, height: SCREEN.height };

// The window once it has settled at `want` (the restore runs before the first show, but the X
// server reports the frame only after it is mapped).
async function settled_geometry(app, want) {
  const id = await find_window(app.display);
  let seen;
  try {
    await wait_until(
      async () => {
        seen = await window_geometry(app.display, id);
        return JSON.stringify(seen) === JSON.stringify(want);
      },
      { timeout_ms: 5000, what: 'the window geometry' },
    );
  } catch {
    // the caller's assertion shows the difference
  }
  return seen;
}

async function close_by_button(app) {
  await wait_for_view(app);
  await click_close(app);
  assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
}

runs_test('first start stands at the right edge; close writes the compact form, owner-only', async (runs) => {
  let app = await runs.start();
  assert.deepEqual(await settled_geometry(app, DEFAULT_PLACE), DEFAULT_PLACE);
  await close_by_button(app);
  const text = readFileSync(geometry_file(runs.dirs), 'utf8');
  assert.equal(text, `{"x":${DEFAULT_PLACE.x}.0,"y":0.0,"width":280.0,"height":${SCREEN.height}.0}`);
  assert.equal(statSync(geometry_file(runs.dirs)).mode & 0o777, 0o600, 'window_state.json is mode 0600');

  // The written file is what the next start restores.
  app = await runs.start();
  assert.deepEqual(await settled_geometry(app, DEFAULT_PLACE), DEFAULT_PLACE);
});

runs_test('a moved and resized window is saved at close and restored at the next start', async (runs) => {
  let app = await runs.start();
  const id = await find_window(app.display);
  const env = { ...process.env, DISPLAY: app.display };
  await run('xdotool', ['windowmove', id, '333', '44'], { env });
  await run('xdotool', ['windowsize', id, '321', '765'], { env });
  const moved = { x: 333, y: 44, width: 321, height: 765 };
  assert.deepEqual(await settled_geometry(app, moved), moved);
  await close_by_button(app);
  assert.deepEqual(JSON.parse(readFileSync(geometry_file(runs.dirs), 'utf8')), moved);
  app = await runs.start();
  assert.deepEqual(await settled_geometry(app, moved), moved);
});

const FILES = [
  { name: 'integers', text: '{"x":100,"y":50,"width":300,"height":800}', want: { x: 100, y: 50, width: 300, height: 800 } },
  { name: 'fractions with space around', text: ' {"height":800.0, "width":300.0,"y":50.0,"x":100.0}\n', want: { x: 100, y: 50, width: 300, height: 800 } },
  { name: 'an array of four', text: '[120, 60, 310, 700]', want: { x: 120, y: 60, width: 310, height: 700 } },
  { name: 'text after the brace', text: '{"x":100,"y":50,"width":300,"height":800}x', want: DEFAULT_PLACE },
  { name: 'a duplicate key', text: '{"x":100,"x":100,"y":50,"width":300,"height":800}', want: DEFAULT_PLACE },
  { name: 'a missing key', text: '{"x":100,"y":50,"width":300}', want: DEFAULT_PLACE },
  { name: 'a string value', text: '{"x":"100","y":50,"width":300,"height":800}', want: DEFAULT_PLACE },
  { name: 'an empty file', text: '', want: DEFAULT_PLACE },
  // A monitor since removed: the window would open out of sight, so it is placed as on a first start.
  { name: 'a rectangle on no monitor', text: '{"x":5000,"y":50,"width":300,"height":800}', want: DEFAULT_PLACE },
];

for (const { name, text, want } of FILES) {
  runs_test(`a geometry file with ${name}`, async (runs) => {
    write_geometry_text(runs.dirs, text);
    const app = await runs.start();
    assert.deepEqual(await settled_geometry(app, want), want);
  });
}

runs_test('a killed process leaves window_state.json as it was', async (runs) => {
  const text = '{"x":100.0,"y":50.0,"width":300.0,"height":800.0}';
  write_geometry_text(runs.dirs, text);
  const app = await runs.start();
  const id = await find_window(app.display);
  await run('xdotool', ['windowmove', id, '10', '10'], { env: { ...process.env, DISPLAY: app.display } });
  await settled_geometry(app, { x: 10, y: 10, width: 300, height: 800 });
  process.kill(app.pid, 'SIGKILL');
  assert.equal(await app.wait_for_exit(10000), true, 'the program ended');
  assert.equal(readFileSync(geometry_file(runs.dirs), 'utf8'), text);
});
