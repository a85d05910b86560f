// Every dialog at twice the scale and the largest text size in a short window: a dialog taller
// than the window scrolls as a whole under the real mouse wheel, so that its title and each of
// its buttons can be brought into sight, and a real click on Save,
// scrolled to, does its work.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { Clipboard } from './lib/clipboard.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { wait_for_view } from './lib/page.mjs';
import { click_at, element_centre, move_to } from './lib/pointer.mjs';
import { run, sleep, wait_until } from './lib/processes.mjs';
import { runs_test, write_app_data, write_geometry_text } from './lib/runs.mjs';
import { caught_up_pixels, pixel_at, same_colour } from './lib/screen.mjs';
import { element, click, focus_window, press_keys } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');

const wheel = (display, down) =>
  run('xdotool', ['click', down ? '5' : '4'], { env: { ...process.env, DISPLAY: display }, timeout_ms: 10000 });

// Where `selector` stands against the viewport, in page pixels.
const place = (app, selector) =>
  app.script(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, view: innerHeight, width: innerWidth };`,
    selector,
  );
const inside = (p) => p.top >= 0 && p.bottom <= p.view && p.left >= 0 && p.right <= p.width;

// Turns the wheel over the dialog, up or down, until `selector` is wholly in sight.
async function scroll_to(app, selector) {
  let seen = await place(app, selector);
  for (let turns = 0; turns < 40 && !inside(seen); turns++) {
    await wheel(app.display, seen.bottom > seen.view);
    await sleep(50);
    seen = await place(app, selector);
  }
  return seen;
}

// Ctrl+V in the panel, the focus outside the text fields, with what `hold` puts on `clip`.
async function ctrl_v(app, clip, hold) {
  await hold(clip);
  await click(await element(app, '.holster-header .section-label'));
  await focus_window(app.display, await find_window(app.display));
  await press_keys(app.display, 'ctrl+v');
}

const DIALOGS = [
  {
    name: 'Names and format',
    card: '.holster-settings',
    async open(app) {
      const row = await element_centre(app, '.holster-row');
      await move_to(app.display, row.x, row.y);
      await click_at(app, '.holster-settings-button');
    },
  },
  {
    name: 'Save note',
    card: '.save-dialog',
    saves: true,
    open: (app) => click_at(app, '.scratchpad-save'),
  },
  {
    name: 'the copy dialog',
    card: '.save-dialog:has(.copy-files-list)',
    saves: true,
    async open(app, source, clip) {
      const list = `copy\n${pathToFileURL(path.join(source, 'report.pdf'))}\n${pathToFileURL(path.join(source, 'album'))}`;
      await ctrl_v(app, clip, (owner) => owner.hold_bytes('x-special/gnome-copied-files', Buffer.from(list)));
    },
  },
  {
    name: 'the screenshot dialog',
    card: '.save-dialog',
    saves: true,
    open: (app, source, clip) => ctrl_v(app, clip, (owner) => owner.hold_png_file(SHOT_FILE)),
  },
];

// The panel as tall as the screen (540 logical pixels), and one made short by its user.
for (const { what, geometry } of [
  { what: 'as tall as the screen', geometry: null },
  { what: 'in a short panel', geometry: { x: 650, y: 20, width: 280, height: 250 } },
]) {
runs_test(`every dialog can be scrolled through at scale 2 and text size 17, ${what}`, async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'shots');
  mkdirSync(folder);
  write_app_data(runs.dirs, {
    fontSize: 17,
    scratchpad: 'a note\nof two lines',
    // JPEG adds the quality row to Names and format.
    holsters: [{ id: 'h1', name: 'Shots', path: folder, imageFormat: 'jpeg', imageQuality: 85 }],
    activeHolsterId: 'h1',
  });
  const source = path.join(runs.dirs.root, 'source');
  mkdirSync(path.join(source, 'album'), { recursive: true });
  writeFileSync(path.join(source, 'report.pdf'), 'x'.repeat(2500));
  writeFileSync(path.join(source, 'album', 'photo.jpg'), 'y'.repeat(1500));
  if (geometry) write_geometry_text(runs.dirs, JSON.stringify(geometry));
  const app = await runs.start({ env: { GDK_SCALE: '2' } });
  // The clipboard's owner is another program: it must end with the test, or it outlives it.
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await wait_for_view(app);
  const id = await find_window(app.display);
  assert.equal(await app.script('return devicePixelRatio'), 2);

  for (const dialog of DIALOGS) {
    await t.test(`${dialog.name}: its title and every button come into sight, and Save takes a click`, async () => {
      // One left open by a failure before is closed first.
      if (await app.script("return document.querySelector('.save-dialog') !== null")) {
        await press_keys(app.display, 'Escape');
        await wait_until(() => app.script("return document.querySelector('.save-dialog') === null"), {
          what: 'the dialog before to close',
        });
      }
      const saved_before = readdirSync(folder).length;
      await dialog.open(app, source, clip);
      await wait_until(() => app.script(`return document.querySelector('${dialog.card} .save-dialog-save') !== null`), {
        what: dialog.name,
      });
      const at = await element_centre(app, `${dialog.card} .save-dialog-title`);
      await move_to(app.display, at.x, Math.max(at.y, 40));

      const targets = ['.save-dialog-title', '.save-dialog-cancel', '.save-dialog-save', '.save-dialog-title'];
      const reached = {};
      for (const target of targets) {
        const seen = await scroll_to(app, `${dialog.card} ${target}`);
        reached[target] = inside(seen) ? 'in sight' : JSON.stringify(seen);
      }
      assert.deepEqual(reached, Object.fromEntries(targets.map((target) => [target, 'in sight'])));

      const save = await scroll_to(app, `${dialog.card} .save-dialog-save`);
      assert.ok(inside(save), 'Save in sight');
      // On the screen: the button's border is drawn where the page says it is, on the card.
      const shot = await caught_up_pixels(app, id);
      const middle = ((save.top + save.bottom) / 2) * 2;
      const border = pixel_at(shot, (save.left + 0.5) * 2, middle);
      const beside = pixel_at(shot, (save.left - 3) * 2, middle);
      assert.ok(!same_colour(border, beside), `Save's border on the screen: rgb(${border}) beside rgb(${beside})`);

      await click_at(app, `${dialog.card} .save-dialog-save`);
      await wait_until(() => app.script(`return document.querySelector('${dialog.card}') === null`), {
        what: `${dialog.name} to close`,
      });
      if (dialog.saves) await wait_until(() => readdirSync(folder).length > saved_before, { what: 'the saved file' });
    });
  }
});
}
