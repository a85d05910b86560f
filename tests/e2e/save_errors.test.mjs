// Failures as a user meets them: a save that fails keeps the dialog, its name and the pasted
// picture, and says why in words the user can act on; an error message looks like one (the
// error colour, read from the screen) and stays until dismissed; a quick save that fails tells
// the desktop too. Real files and folders, real X keys and pointer presses, the real
// notification service on the run's own session bus.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, renameSync, rmSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import { paste_screenshot, read_view, view_when } from './lib/main_view.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { decode_png } from './lib/png_image.mjs';
import { click_at } from './lib/pointer.mjs';
import { sleep, stop, wait_until } from './lib/processes.mjs';
import * as quick from './lib/quick_save.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { caught_up_pixels, pixel_at, same_colour } from './lib/screen.mjs';
import { scratchpad_focused, SCRATCHPAD } from './lib/scratchpad.mjs';
import { click, element, focus_window, press_keys, type_text } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SHOT_PIXELS = decode_png(readFileSync(SHOT_FILE)).pixels;
const holds_the_shot = (file) => decode_png(readFileSync(file)).pixels.equals(SHOT_PIXELS);

const DANGER = [239, 68, 68];

const PROBLEM = `return document.querySelector('.save-dialog-problem')?.textContent ?? null;`;

async function problem_when(app, text) {
  let seen = null;
  await wait_until(
    async () => {
      seen = await app.script(PROBLEM);
      return seen === text;
    },
    { timeout_ms: 10000, what: `the dialog to say "${text}"` },
  ).catch((error) => {
    throw new Error(`${error.message}; it says ${JSON.stringify(seen)}`);
  });
}

const paste_picture = (app, clip) => paste_screenshot(app, clip, SHOT_FILE);

runs_test('a failed save keeps the dialog and the picture, says why, and the next name saves it', async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'Screens');
  mkdirSync(folder, { recursive: true });
  write_app_data(runs.dirs, { holsters: [{ id: 'h1', name: 'Shots', path: folder }], activeHolsterId: 'h1' });
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');

  const cases = [
    {
      what: 'a name too long',
      name: 'n'.repeat(260),
      said: 'The name is too long: at most 255 bytes. Write failed: File name too long (os error 36)',
    },
    {
      what: 'a name with a separator',
      name: 'a/b',
      said: 'Write failed: the file name must not contain a path separator',
    },
    {
      what: 'the folder removed meanwhile',
      name: 'late',
      before: () => rmSync(folder, { recursive: true }),
      said: 'The folder Screens no longer exists. Write failed: No such file or directory (os error 2)',
      after: () => mkdirSync(folder),
    },
  ];
  for (const c of cases) {
    await t.test(c.what, async () => {
      await view_when(app, (v) => v.flash === null, 'the last message to go');
      await paste_picture(app, clip);
      await type_text(app.display, c.name);
      c.before?.();
      await press_keys(app.display, 'Return');
      await problem_when(app, c.said);
      const view = await read_view(app);
      assert.equal(view.dialog?.name, c.name, 'the typed name stays');
      assert.equal(view.dialog.selected, c.name, 'the name is selected, to be typed over');
      assert.equal(view.dialog.focused, true);
      assert.equal(view.flash, null, 'the reason is in the dialog, not in a message that goes');
      c.after?.();
      // Typed over the selected name; the picture the host held is the one saved.
      await type_text(app.display, 'fixed');
      await press_keys(app.display, 'Return');
      await view_when(app, (v) => v.dialog === null && v.flash === 'Saved fixed.png to Shots', 'the save after the fix');
      assert.ok(holds_the_shot(path.join(folder, 'fixed.png')), 'the pasted picture is saved');
      rmSync(path.join(folder, 'fixed.png'));
    });
  }

  await t.test('a folder gone before the paste is said as the dialog comes up', async () => {
    renameSync(folder, `${folder}-away`);
    await paste_picture(app, clip);
    await problem_when(app, 'The folder Screens no longer exists');
    await view_when(app, (v) => v.holsters[0]?.missing === true, "the holster's row marked at once");
    await press_keys(app.display, 'Escape');
    await view_when(app, (v) => v.dialog === null, 'the dialog to close');
    renameSync(`${folder}-away`, folder);
    assert.deepEqual(readdirSync(folder), []);
  });
});

// The banner's own colour, from the screen: a point inside its left padding, clear of the text.
async function banner_colour(app) {
  const box = await app.script(`const r = document.querySelector('.flash-message').getBoundingClientRect();
    return { x: r.left, y: r.top, h: r.height };`);
  const shot = await caught_up_pixels(app, await find_window(app.display));
  return pixel_at(shot, box.x + 4, box.y + box.h / 2);
}

// The program with the desktop's notification service on its bus; the service and the
// clipboard are let go when the test ends.
async function start_with_notices(runs, t) {
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  const notices = await quick.start_notifications(app);
  t.after(async () => {
    await clip.clear();
    await notices.stop();
  });
  return { app, clip, notices };
}

runs_test('an error is shown in the error colour and stays; a failed quick save tells the desktop', async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'holster');
  mkdirSync(folder);
  quick.seed_store(runs.dirs, folder);
  const { app, clip, notices } = await start_with_notices(runs, t);
  await view_when(app, (view) => view.loaded, 'the main view');
  await focus_window(app.display, await find_window(app.display));

  await t.test('the error banner is red, an alert, stays past a success\'s time, and is dismissed', async () => {
    await clip.clear();
    await press_keys(app.display, 'ctrl+alt+v');
    const error = 'Error: The clipboard holds nothing to save';
    await view_when(app, (view) => view.flash === error, 'the error in the panel');
    const colour = await banner_colour(app);
    assert.ok(same_colour(colour, DANGER), `the error banner is the error colour, not ${colour}`);
    assert.equal(await app.script(`return document.querySelector('.flash-message').getAttribute('role');`), 'alert');
    await sleep(2500); // longer than a success stays
    assert.equal((await read_view(app)).flash, error, 'the error stays until dismissed');
    await click_at(app, '.flash-message__dismiss');
    await view_when(app, (view) => view.flash === null, 'the error to be dismissed');

  });

  const failures = [
    {
      what: 'an empty clipboard',
      set_up: () => clip.clear(),
      body: 'The clipboard holds nothing to save',
    },
    {
      what: 'a folder that is gone',
      set_up: async () => {
        await clip.hold_text('for a gone folder');
        renameSync(folder, `${folder}-away`);
      },
      body: 'The folder holster no longer exists',
      tear_down: () => renameSync(`${folder}-away`, folder),
    },
  ];
  // Another program has the focus: the desktop's notice is what the user sees.
  const { other } = await quick.focus_other_window(app.display);
  t.after(() => stop(other));
  for (const f of failures) {
    await t.test(`a quick save that fails for ${f.what} is notified, with the reason and no actions`, async () => {
      await f.set_up();
      const before = notices.calls().length;
      await press_keys(app.display, 'ctrl+alt+v');
      await wait_until(() => notices.calls().length > before, { what: 'a notification of the failure' });
      const [notice] = notices.calls().slice(before);
      assert.deepEqual(notice, { summary: 'Nothing saved to Shots', body: f.body, actions: [] });
      await view_when(app, (view) => view.flash === `Error: ${f.body}`, 'the panel to say the same');
      f.tear_down?.();
    });
  }
});

runs_test('a quick save with no active holster tells the desktop, and the panel says so', async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'holster');
  mkdirSync(folder);
  write_app_data(runs.dirs, { holsters: [{ id: 'h1', name: 'Shots', path: folder }], activeHolsterId: null });
  const { app, clip, notices } = await start_with_notices(runs, t);
  await view_when(app, (view) => view.loaded && view.holsters.length === 1, 'the main view');
  await clip.hold_text('for no holster');
  // Another program has the focus: the desktop's notice is what the user sees.
  const { other } = await quick.focus_other_window(app.display);
  t.after(() => stop(other));
  await press_keys(app.display, 'ctrl+alt+v');
  await wait_until(() => notices.calls().length > 0, { what: 'a notification of the failure' });
  assert.deepEqual(notices.calls(), [{ summary: 'Nothing saved', body: 'No holster is active', actions: [] }]);
  await view_when(app, (view) => view.flash === 'Error: No active holster', 'the panel to say it');
  assert.deepEqual(readdirSync(folder), []);
});

runs_test('Ctrl+V of a picture in the scratchpad says how pictures are saved, and pastes nothing', async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'Screens');
  mkdirSync(folder, { recursive: true });
  write_app_data(runs.dirs, {
    holsters: [{ id: 'h1', name: 'Shots', path: folder }],
    activeHolsterId: 'h1',
    scratchpad: 'kept',
  });
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  await clip.hold_png_file(SHOT_FILE);
  await click(await element(app, SCRATCHPAD));
  await wait_until(() => scratchpad_focused(app), { what: 'the caret in the scratchpad' });
  await focus_window(app.display, await find_window(app.display));
  await press_keys(app.display, 'ctrl+v');
  await view_when(app, (view) => view.flash === 'Images are saved with Ctrl+V outside the text fields', 'the note on how');
  const view = await read_view(app);
  assert.equal(view.scratchpad, 'kept');
  assert.equal(view.dialog, null);
});
