// Resizing the frameless window with the real pointer under a real window manager (openbox):
// the left and right edges, the bottom and the bottom corners resize it, the pointer shows a
// resize shape over them, the width stays within 200 to 700, and the size comes back at the
// next start.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { runs_test, geometry_file, write_geometry_text } from './lib/runs.mjs';
import { ensure_display } from './lib/display.mjs';
import { wait_for_view } from './lib/page.mjs';
import { drag, glide, move_to, pointer_shape } from './lib/pointer.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { find_window, window_geometry } from './lib/x11.mjs';
import { start_window_manager } from './lib/window_manager.mjs';

const SAVED = { x: 700, y: 60, width: 300, height: 800 };
// Where to press: this far inside the window from the edge (the band is 4 pixels wide).
const INSIDE = 2;

// The point to press at for an edge of the window `at`.
const GRIPS = {
  left: (at) => ({ x: at.x + INSIDE, y: at.y + at.height / 2 }),
  right: (at) => ({ x: at.x + at.width - 1 - INSIDE, y: at.y + at.height / 2 }),
  bottom: (at) => ({ x: at.x + at.width / 2, y: at.y + at.height - 1 - INSIDE }),
  'bottom-left': (at) => ({ x: at.x + INSIDE, y: at.y + at.height - 1 - INSIDE }),
  'bottom-right': (at) => ({ x: at.x + at.width - 1 - INSIDE, y: at.y + at.height - 1 - INSIDE }),
};

const SHAPES = {
  left: 'w-resize',
  right: 'e-resize',
  bottom: 's-resize',
  'bottom-left': 'sw-resize',
  'bottom-right': 'se-resize',
};

// Each drag from the geometry the one before left; `want` gives the geometry expected after it.
const DRAGS = [
  { edge: 'right', by: { x: 100, y: 0 }, want: (a) => ({ ...a, width: a.width + 100 }) },
  { edge: 'left', by: { x: -50, y: 0 }, want: (a) => ({ ...a, x: a.x - 50, width: a.width + 50 }) },
  { edge: 'bottom', by: { x: 0, y: -120 }, want: (a) => ({ ...a, height: a.height - 120 }) },
  { edge: 'bottom-right', by: { x: -80, y: 60 }, want: (a) => ({ ...a, width: a.width - 80, height: a.height + 60 }) },
  {
    edge: 'bottom-left',
    by: { x: 40, y: -30 },
    want: (a) => ({ ...a, x: a.x + 40, width: a.width - 40, height: a.height - 30 }),
  },
  // Past the limits the width stops at 700 and at 200, the other side staying where it was.
  { edge: 'right', by: { x: 600, y: 0 }, want: (a) => ({ ...a, width: 700 }) },
  { edge: 'left', by: { x: 700, y: 0 }, want: (a) => ({ ...a, x: a.x + a.width - 200, width: 200 }) },
];

// The toolkit and the window manager start a resize after a little travel and may round.
const ALLOWANCE = 3;
const near = (got, want) => ['x', 'y', 'width', 'height'].every((key) => Math.abs(got[key] - want[key]) <= ALLOWANCE);

runs_test('the window is resized by its edges with the pointer, within 200 to 700 wide', async (runs, t) => {
  await start_window_manager(await ensure_display());
  write_geometry_text(runs.dirs, JSON.stringify(SAVED));
  let app = await runs.start();
  await wait_for_view(app);
  let id = await find_window(app.display);
  await wait_until(async () => near(await window_geometry(app.display, id), SAVED), {
    timeout_ms: 5000,
    what: 'the saved geometry',
  });

  await t.test('the pointer shows a resize shape over each edge, the page\'s own elsewhere', async () => {
    const at = await window_geometry(app.display, id);
    const middle = () => ({ x: at.x + at.width / 2, y: at.y + 300 });
    // The middle last as well: leaving the band gives the page its shape back.
    const points = [['middle', middle], ...Object.entries(GRIPS), ['middle again', middle]];
    const shapes = {};
    for (const [place, grip] of points) {
      // Into the band from 20 pixels away, as a hand comes to an edge.
      const point = grip(at);
      const from = { x: Math.min(Math.max(point.x, at.x + 20), at.x + at.width - 21), y: Math.min(point.y, at.y + at.height - 21) };
      await move_to(app.display, from.x, from.y);
      await glide(app.display, from, point, { steps: 5, pause_ms: 20 });
      const want = SHAPES[place];
      const fits = (shape) => (want ? shape === want : !/resize/.test(shape));
      let shape = '';
      await wait_until(async () => fits((shape = await pointer_shape(app.display))), {
        timeout_ms: 3000,
        what: `the pointer shape over ${place}`,
      }).catch(() => {});
      shapes[place] = fits(shape) ? (want ?? 'the page\'s') : shape;
    }
    assert.deepEqual(shapes, { middle: "the page's", ...SHAPES, 'middle again': "the page's" });
  });

  let expected = SAVED;
  for (const { edge, by, want } of DRAGS) {
    await t.test(`dragging the ${edge} edge by ${by.x},${by.y}`, async () => {
      const before = await window_geometry(app.display, id);
      expected = want(before);
      const from = GRIPS[edge](before);
      await drag(app.display, from, { x: from.x + by.x, y: from.y + by.y }, { steps: 12, pause_ms: 30 });
      let seen = before;
      await wait_until(async () => near((seen = await window_geometry(app.display, id)), expected), {
        timeout_ms: 5000,
        what: 'the new size',
      }).catch(() => {});
      assert.ok(near(seen, expected), `after the drag ${JSON.stringify(seen)}, not about ${JSON.stringify(expected)}`);
    });
  }

  await t.test('the new size is kept at the next start', async () => {
    const at = await window_geometry(app.display, id);
    assert.equal(at.width, 200);
    await run('wmctrl', ['-i', '-c', id], { env: { ...process.env, DISPLAY: app.display } });
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    const saved = JSON.parse(readFileSync(geometry_file(runs.dirs), 'utf8'));
    assert.ok(near(saved, at), `written ${JSON.stringify(saved)}, not ${JSON.stringify(at)}`);
    app = await runs.start();
    await wait_for_view(app);
    id = await find_window(app.display);
    let seen;
    await wait_until(async () => near((seen = await window_geometry(app.display, id)), at), {
      timeout_ms: 5000,
      what: 'the kept geometry',
    }).catch(() => {});
    assert.ok(near(seen, at), `at the next start ${JSON.stringify(seen)}, not ${JSON.stringify(at)}`);
  });
});
