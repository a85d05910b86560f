// What the save dialogs show of what they will save: a pasted picture with transparent parts
// over a checkerboard on the screen, its opaque part as it is; a note's first lines.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import { wait_for_view } from './lib/page.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { click_at } from './lib/pointer.mjs';
import { caught_up_pixels, pixel_at, same_colour } from './lib/screen.mjs';
import { click, element, focus_window, press_keys } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';

const RED = [0xff, 0x00, 0x00];
const show = (colour) => `rgb(${colour.join(', ')})`;

runs_test('transparent parts of a pasted picture show a checkerboard in the preview', async (runs) => {
  const folder = path.join(runs.dirs.root, 'shots');
  mkdirSync(folder);
  // 96 by 64: the left quarter opaque red, the rest wholly transparent.
  const picture = path.join(runs.dirs.root, 'half-clear.png');
  const made = await run('convert', ['-size', '96x64', 'xc:none', '-fill', '#ff0000', '-draw', 'rectangle 0,0 23,63', `PNG32:${picture}`]);
  assert.equal(made.code, 0, made.stderr);
  write_app_data(runs.dirs, { holsters: [{ id: 'h1', name: 'Shots', path: folder }], activeHolsterId: 'h1' });
  const app = await runs.start();
  await wait_for_view(app);
  const id = await find_window(app.display);
  const clip = new Clipboard(app.display);
  await clip.hold_png_file(picture);
  await click(await element(app, '.holster-header .section-label'));
  await focus_window(app.display, id);
  await press_keys(app.display, 'ctrl+v');
  await wait_until(() => app.script("const p = document.querySelector('.image-preview-picture'); return !!p && p.complete && p.naturalWidth > 0"), {
    what: 'the preview of the picture',
  });
  const box = await app.script(
    "const r = document.querySelector('.image-preview-picture').getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height };",
  );
  const shot = await caught_up_pixels(app, id);
  // The picture's own scale in the preview, from its 96 pixels across.
  const unit = box.width / 96;
  const at = (x, y) => pixel_at(shot, box.x + x * unit, box.y + y * unit);
  const red = at(10, 32);
  assert.ok(same_colour(red, RED), `the opaque part is red, not ${show(red)}`);
  // Across the clear part, the middles of a row of the board's 4-pixel squares from the
  // picture's corner: they alternate between two colours.
  const side = 4;
  const first = Math.ceil((24 * unit + 2) / side);
  const squares = Array.from({ length: 8 }, (_, i) => pixel_at(shot, box.x + (first + i + 0.5) * side, box.y + side / 2));
  const alternate = squares.every((colour, i) => i === 0 || !same_colour(colour, squares[i - 1]));
  assert.ok(alternate, `the clear part shows a checkerboard, not ${squares.map(show).join(' / ')}`);
  assert.ok(same_colour(squares[0], squares[2]), 'the board has two colours');
  await clip.clear();
});

runs_test('Save note shows the first lines of the note it will save', async (runs) => {
  const folder = path.join(runs.dirs.root, 'notes');
  mkdirSync(folder);
  write_app_data(runs.dirs, {
    scratchpad: 'Meeting notes\n- ship on Friday\n- call the printer\n- and a fourth line',
    holsters: [{ id: 'h1', name: 'Notes', path: folder }],
    activeHolsterId: 'h1',
  });
  const app = await runs.start();
  await wait_for_view(app);
  await click_at(app, '.scratchpad-save');
  const shown = await wait_until(
    () =>
      app.script(`const preview = document.querySelector('.save-dialog [aria-label="The note begins"]');
        return preview && [...preview.children].map((line) => line.textContent);`),
    { what: 'the note preview in the dialog' },
  );
  assert.deepEqual(shown, ['Meeting notes', '- ship on Friday', '- call the printer', '…']);
});
