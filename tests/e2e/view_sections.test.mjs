// The two section handles dragged with the real X pointer: the section heights follow in the
// page, reach kelvarn.json, and come back after a restart.
import assert from 'node:assert/strict';
import { runs_test, saved_app_data } from './lib/runs.mjs';
import { click_close, wait_for_view } from './lib/page.mjs';
import { drag, element_centre, glide, move_to, press, release } from './lib/pointer.mjs';
import { sleep } from './lib/processes.mjs';

const HANDLE = (index) =>
  `.section-handle[aria-label="${index === 0 ? 'Resize tasks and holsters' : 'Resize holsters and scratchpad'}"]`;

// The percentages as the page applies them (flex-basis of each section) and the area's height.
function layout(app) {
  return app.script(`
    const area = document.querySelector('.app-sections');
    const sections = Array.from(area.querySelectorAll(':scope > section'));
    return {
      area: area.getBoundingClientRect().height,
      percents: sections.map((s) => parseFloat(s.style.flexBasis)),
      heights: sections.map((s) => s.getBoundingClientRect().height),
    };`);
}

const near = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected}`);

// Style values are read back with six significant digits, hence the small tolerance of the sum.
function assert_heights(got, want, what, tolerance = 0.6) {
  for (let i = 0; i < 3; i++) near(got[i], want[i], tolerance, `${what}, section ${i}`);
  near(got[0] + got[1] + got[2], 100, 1e-4, `${what}, the sum`);
}

runs_test('dragging the handles resizes the sections, is saved and comes back', async (runs, t) => {
  let app = await runs.start();
  await wait_for_view(app);
  const start = await layout(app);
  assert.deepEqual(start.percents, [25, 50, 25], 'the default heights');
  const step = start.area / 10; // 10 % of the section area

  await t.test('handle 0 down by 10 % takes the height from Holsters', async () => {
    const from = await element_centre(app, HANDLE(0));
    await drag(app.display, from, { x: from.x, y: from.y + step });
    const now = await layout(app);
    assert_heights(now.percents, [35, 40, 25], 'shown');
    assert.ok(now.heights[0] > start.heights[0] + step * 0.8, 'the Tasks section is taller on screen');
    const saved = await saved_app_data(runs.dirs, (data) => data.sectionHeights[0] > 30);
    assert_heights(saved.sectionHeights, now.percents, 'saved');
  });

  await t.test('handle 1 up by 10 % gives the Scratchpad more', async () => {
    const from = await element_centre(app, HANDLE(1));
    await drag(app.display, from, { x: from.x, y: from.y - step });
    const now = await layout(app);
    assert_heights(now.percents, [35, 30, 35], 'shown');
    const saved = await saved_app_data(runs.dirs, (data) => data.sectionHeights[2] > 30);
    assert_heights(saved.sectionHeights, now.percents, 'saved');
  });

  await t.test('a release over the title bar ends the drag', async () => {
    const before = (await layout(app)).percents;
    const from = await element_centre(app, HANDLE(0));
    const title = await element_centre(app, '.title-bar__name');
    await move_to(app.display, from.x, from.y);
    await press(app.display);
    await glide(app.display, from, title);
    await sleep(100);
    const dragged = (await layout(app)).percents;
    assert.ok(dragged[0] < before[0] - 5, `the drag follows the pointer upwards (${dragged})`);
    await release(app.display);
    await sleep(100);
    // Moving on after the release changes nothing any more.
    await glide(app.display, title, { x: from.x, y: from.y + step * 2 });
    await sleep(200);
    assert.deepEqual((await layout(app)).percents, dragged);
    assert.equal(await app.script('return document.querySelector(".is-resizing")'), null);
  });

  await t.test('the heights come back after a restart', async () => {
    const before = (await layout(app)).percents;
    await click_close(app);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    const saved = (await saved_app_data(runs.dirs, () => true)).sectionHeights;
    assert_heights(saved, before, 'saved at close', 1e-4);
    app = await runs.start();
    await wait_for_view(app);
    assert_heights((await layout(app)).percents, saved, 'after the restart', 1e-4);
  });
});
