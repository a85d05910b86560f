// The scratchpad's editor as the screen shows it: a selection that runs past line ends is drawn
// out to the right edge as the text area drew it, and the search bar fits the narrow panel in
// the theme's colours at the largest text size.
import assert from 'node:assert/strict';
import { wait_until } from './lib/processes.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { SCRATCHPAD } from './lib/scratchpad.mjs';
import { caught_up_pixels, pixel_at, same_colour } from './lib/screen.mjs';
import { click, element, focus_window, press_keys, type_text } from './lib/user_input.mjs';
import { wait_for_view } from './lib/page.mjs';
import { find_window } from './lib/x11.mjs';

const BG = [0x0f, 0x0f, 0x11];
const ACCENT = [0x22, 0xc5, 0x5e];
const show = (colour) => `rgb(${colour.join(', ')})`;

async function started(runs, app_data) {
  write_app_data(runs.dirs, app_data);
  const app = await runs.start();
  await wait_for_view(app);
  const window_id = await find_window(app.display);
  await click(await element(app, SCRATCHPAD));
  await focus_window(app.display, window_id);
  return { app, window_id };
}

// The window as painted once the screen shows the page's latest state.
const painted = (app, window_id) => caught_up_pixels(app, window_id);

// The middle of each shown line's right end, just inside the editor, in window coordinates.
const LINE_ENDS = `
  const content = document.querySelector(arguments[0]);
  const right = content.getBoundingClientRect().right;
  return [...content.querySelectorAll('.cm-line')].map((line) => {
    const r = line.getBoundingClientRect();
    return { x: right - 3, y: r.top + r.height / 2 };
  });`;

runs_test('a selection across line ends is drawn out to the right edge, empty lines included', async (runs) => {
  const { app, window_id } = await started(runs, { scratchpad: 'first line\nsecond one\n\nfourth line' });
  // From the start of the text to the start of the last line, with real keys.
  await press_keys(app.display, 'ctrl+Home', 'shift+Down', 'shift+Down', 'shift+Down');
  await wait_until(() => app.script('return !getSelection().isCollapsed'), {
    what: 'a selection',
  });
  const ends = await app.script(LINE_ENDS, SCRATCHPAD);
  assert.equal(ends.length, 4);
  const shot = await painted(app, window_id);
  const colours = ends.map(({ x, y }) => pixel_at(shot, x, y));
  assert.ok(same_colour(colours[3], BG), `the unselected last line ends on the background, not ${show(colours[3])}`);
  for (const [index, colour] of colours.slice(0, 3).entries()) {
    assert.ok(!same_colour(colour, BG), `the selection reaches the right edge of line ${index + 1}`);
    assert.ok(same_colour(colour, colours[0]), `line ${index + 1} ends in the selection colour, not ${show(colour)}`);
  }
});

runs_test('the search bar fits the narrow panel at text size 17, its check boxes in the theme', async (runs) => {
  const { app, window_id } = await started(runs, { scratchpad: 'alpha beta', fontSize: 17 });
  await press_keys(app.display, 'ctrl+f');
  await wait_until(() => app.script('return document.activeElement?.getAttribute("aria-label") === "Find"'), {
    what: 'the search bar',
  });
  const layout = await app.script(`
    const bar = document.querySelector('.cm-search').getBoundingClientRect();
    const top = (selector) => Math.round(document.querySelector('.cm-search ' + selector).getBoundingClientRect().top);
    const overflowing = [...document.querySelectorAll('.cm-search > *')]
      .filter((child) => child.getBoundingClientRect().right > bar.right + 0.5)
      .map((child) => child.getAttribute('name') ?? child.textContent);
    return { rows: [top('[name=search]'), top('label'), top('[name=replace]')], overflowing };`);
  assert.deepEqual(layout.overflowing, [], 'every control inside the bar');
  const [search_row, options_row, replace_row] = layout.rows;
  assert.ok(search_row < options_row && options_row < replace_row, `three rows, not ${layout.rows}`);
  const same_row = await app.script(`
    const top = (selector) => Math.round(document.querySelector('.cm-search ' + selector).getBoundingClientRect().top);
    return [top('[name=next]'), top('[name=select]'), top('label:last-of-type')];`);
  assert.ok(same_row[1] === same_row[0] && same_row[0] <= search_row + 4, 'the find buttons beside the field');
  assert.ok(Math.abs(same_row[2] - options_row) <= 2, 'the options on one row');

  const box = await app.script(`const r = document.querySelector('.cm-search [name=case]').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };`);
  const unchecked = pixel_at(await painted(app, window_id), box.x + box.width / 2, box.y + box.height / 2);
  assert.ok(same_colour(unchecked, BG), `an unchecked box shows the background, not ${show(unchecked)}`);
  await click(await element(app, '.cm-search [name=case]'));
  await wait_until(() => app.script('return document.querySelector(".cm-search [name=case]").checked'), {
    what: 'the box checked',
  });
  const checked = pixel_at(await painted(app, window_id), box.x + 2, box.y + 2);
  assert.ok(same_colour(checked, ACCENT), `a checked box is filled with the accent, not ${show(checked)}`);
});

runs_test('a long unbroken string wraps at the edge and the field never scrolls sideways', async (runs) => {
  const { app } = await started(runs, { scratchpad: '' });
  // A key or an address as a user pastes it: no space to break at.
  const long = 'k'.repeat(60) + 'https://example.com/' + 'a1B2c3D4e5'.repeat(22);
  await type_text(app.display, long);
  await wait_until(() => app.script(`return document.querySelector(arguments[0]).textContent.length`, SCRATCHPAD)
    .then((length) => length === long.length), { what: 'the typed text' });
  const layout = await app.script(`
    const scroller = document.querySelector('.cm-scroller');
    const line = document.querySelector(arguments[0] + ' .cm-line');
    const height = parseFloat(getComputedStyle(line).lineHeight);
    return { scrollWidth: scroller.scrollWidth, clientWidth: scroller.clientWidth,
      lineRight: line.getBoundingClientRect().right, right: scroller.getBoundingClientRect().right,
      rows: Math.round(line.getBoundingClientRect().height / height) };`, SCRATCHPAD);
  assert.equal(layout.scrollWidth, layout.clientWidth, 'no sideways scroll');
  assert.ok(layout.lineRight <= layout.right + 0.5, `the line ends inside the field (${layout.lineRight} > ${layout.right})`);
  assert.ok(layout.rows >= 3, `the text wraps to several rows, not ${layout.rows}`);
});
