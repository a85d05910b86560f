// The program's main job as a user does it: link a folder through the real folder dialog, paste
// a screenshot with Ctrl+V, save a note, and what happens when a holster's folder goes missing.
// The steps build on each other, so they share one program run.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { app_test } from './lib/app.mjs';
import { Clipboard } from './lib/clipboard.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { decode_png, pixel_differences } from './lib/png_image.mjs';
import { sleep, wait_until } from './lib/processes.mjs';
import { find_window } from './lib/x11.mjs';
import { click, click_button, element, focus_window, pick_folder, press_keys, type_text } from './lib/user_input.mjs';
import { holster_row, read_view, record_flashes, view_when } from './lib/main_view.mjs';
import { caught_up_pixels, changed_share, window_pixels } from './lib/screen.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SCREENSHOT_NAME = /^screenshot-\d{4}-\d\d-\d\d-\d{6}$/;
const NOTE_NAME = /^note-\d{4}-\d\d-\d\d-\d{6}$/;
const MISSING_FOLDER_ERROR = 'Write failed: No such file or directory (os error 2)';
// Typed for real, so white space at both ends and empty lines must all arrive and be saved.
const NOTE = '  Call Ana at 10\n  ids: 42 / 43  \n\nend  \n';

const active_of = (view) => view.holsters.find((h) => h.active)?.name ?? null;

// Links `folder` the way a user does: the footer menu, then the folder dialog.
async function link_folder(app, folder) {
  await click_button(app, '+ Add holster');
  await click_button(app, '📂 Link existing folder');
  await pick_folder(app.display, folder);
}

// Moves the page's focus off any text field and the X focus onto the window, then Ctrl+V.
async function press_paste(app, window_id) {
  await click(await element(app, '.holster-header .section-label'));
  const focus = (await read_view(app)).focus;
  assert.equal(focus, 'BODY', 'no text field has the focus before Ctrl+V');
  await focus_window(app.display, window_id);
  await press_keys(app.display, 'ctrl+v');
}

// Types a name over the dialog's selected default name and confirms with Return.
async function answer_dialog(app, name) {
  await type_text(app.display, name);
  await press_keys(app.display, 'Return');
  await view_when(app, (view) => view.dialog === null, 'the save dialog to close');
}

// The dialog is in the page, but the user must also see it on the screen, without moving the
// pointer or typing first; `before` is the window as the screen showed it before the dialog,
// once the screen had caught up with the page (a stale picture may hold an earlier dialog).
async function dialog_on_screen(app, window_id, before) {
  const card = await app.script('return document.querySelector(".save-dialog").getBoundingClientRect().toJSON()');
  await wait_until(async () => changed_share(before, await window_pixels(app.display, window_id), card) > 0.3, {
    timeout_ms: 10000,
    what: 'the save dialog to be drawn on the screen',
  });
}

async function save_note_as(app, window_id, name) {
  const before = await caught_up_pixels(app, window_id);
  await click(await element(app, '.scratchpad-save'));
  const view = await view_when(app, (v) => v.dialog?.focused, 'the note dialog with the focus in its name field');
  assert.equal(view.dialog.title, 'Save note');
  await dialog_on_screen(app, window_id, before);
  await focus_window(app.display, window_id);
  await answer_dialog(app, name);
  return view;
}

const PROBLEM = `return document.querySelector('.save-dialog-problem')?.textContent ?? null;`;

// Saves the scratchpad into a holster whose folder is gone: the dialog says so as it comes up,
// and again under the name when Save is pressed, and stays with the typed name until cancelled.
async function refused_note_save(app, window_id, name, folder) {
  await click(await element(app, '.scratchpad-save'));
  await view_when(app, (v) => v.dialog?.focused, 'the note dialog with the focus in its name field');
  const gone = `The folder ${path.basename(folder)} no longer exists`;
  await wait_until(async () => (await app.script(PROBLEM)) === gone, { timeout_ms: 10000, what: `"${gone}" as the dialog comes up` });
  await focus_window(app.display, window_id);
  await type_text(app.display, name);
  await press_keys(app.display, 'Return');
  let said = null;
  await wait_until(async () => (said = await app.script(PROBLEM)) !== gone && said !== null, {
    timeout_ms: 10000,
    what: 'the reason the save failed',
  });
  assert.equal(said, `${gone}. ${MISSING_FOLDER_ERROR}`);
  const view = await read_view(app);
  assert.equal(view.dialog?.name, name, 'the dialog stays with the typed name');
  await press_keys(app.display, 'Escape');
  await view_when(app, (v) => v.dialog === null, 'the dialog to close on Escape');
}

app_test('a user links a folder, pastes a screenshot, saves a note and meets a missing folder', async (app, t) => {
  const work = path.join(app.dirs.root, 'work');
  const projects = path.join(work, 'Projects');
  const inbox = path.join(work, 'Inbox');
  const moved = path.join(work, 'Projects moved');
  for (const folder of [projects, inbox, moved]) mkdirSync(folder, { recursive: true });
  const clip = new Clipboard(app.display);
  const window_id = await find_window(app.display);
  await view_when(app, (view) => view.loaded, 'the main view');

  try {
    await t.test('linking through the folder dialog makes the holster active', async () => {
      await link_folder(app, projects);
      const view = await view_when(app, (v) => v.holsters.length === 1, 'the linked holster');
      assert.deepEqual(view.holsters, [
        { name: 'Projects', path: projects, active: true, missing: false, note: null, icon: '📁' },
      ]);
      assert.equal(view.hint, 'Ctrl+V to paste image');
      assert.deepEqual(view.save_button, { label: '→ Projects', disabled: true, title: 'Save to Projects' });
    });

    await t.test('Ctrl+V with a screenshot saves it as a PNG with the same pixels', async () => {
      await clip.hold_png_file(SHOT_FILE);
      await wait_until(async () => (await clip.targets()).includes('image/png'), { what: 'image/png offered' });
      const before = await caught_up_pixels(app, window_id);
      await press_paste(app, window_id);
      // The dialog takes the focus as it comes up, just after it is first drawn.
      const view = await view_when(app, (v) => v.dialog?.focused, 'the save dialog with the focus in its name field');
      assert.equal(view.dialog.title, 'Save screenshot');
      assert.equal(view.dialog.target, '→ Projects');
      assert.equal(view.dialog.extension, '.png');
      assert.match(view.dialog.name, SCREENSHOT_NAME);
      assert.equal(view.dialog.selected, view.dialog.name, 'the whole default name is selected');
      await dialog_on_screen(app, window_id, before);

      const flashes = await record_flashes(app);
      await answer_dialog(app, 'Desk shot');
      assert.equal(await flashes.next('the flash message'), 'Saved Desk shot.png to Projects');
      assert.deepEqual(readdirSync(projects), ['Desk shot.png']);
      const saved = decode_png(readFileSync(path.join(projects, 'Desk shot.png')));
      const source = decode_png(readFileSync(SHOT_FILE));
      assert.deepEqual([saved.width, saved.height, saved.colour_type, saved.bit_depth], [64, 48, 6, 8]);
      assert.ok(saved.pixels.equals(source.pixels), pixel_differences(saved.pixels, source.pixels, 64));
    });

    await t.test('Ctrl+V in a text field pastes no image', async () => {
      await click(await element(app, '.scratchpad-text'));
      await focus_window(app.display, window_id);
      await press_keys(app.display, 'ctrl+v');
      // A key typed after Ctrl+V shows that the page has handled Ctrl+V; a clipboard read it
      // had started would answer within the pause that follows.
      await type_text(app.display, 'x');
      await view_when(app, (v) => v.scratchpad === 'x', 'the key typed after Ctrl+V');
      await sleep(500);
      assert.equal((await read_view(app)).dialog, null);
      await press_keys(app.display, 'BackSpace');
      await view_when(app, (v) => v.scratchpad === '', 'the scratchpad empty again');
      await clip.clear();
    });

    await t.test('the scratchpad text is saved byte for byte', async () => {
      const area = await element(app, '.scratchpad-text');
      await click(area);
      await within_text_field(app, window_id, NOTE);
      const typed = await view_when(app, (v) => v.scratchpad === NOTE, 'the typed note in the scratchpad');
      assert.equal(typed.save_button.disabled, false);
      const flashes = await record_flashes(app);
      const asked = await save_note_as(app, window_id, '  report ');
      assert.match(asked.dialog.name, NOTE_NAME);
      assert.equal(asked.dialog.extension, '.txt');
      assert.equal(await flashes.next('the flash'), 'Saved report.txt to Projects');
      assert.deepEqual(readdirSync(projects).sort(), ['Desk shot.png', 'report.txt']);
      assert.equal(readFileSync(path.join(projects, 'report.txt'), 'utf8'), NOTE);
    });

    await t.test('saving into a folder deleted behind the program says so and keeps the note', async () => {
      rmSync(projects, { recursive: true });
      await refused_note_save(app, window_id, 'lost', projects);
      assert.deepEqual(readdirSync(work).sort(), ['Inbox', 'Projects moved'], 'the folder is not created again');
    });

    await t.test('after the list changes the deleted folder is marked and cannot be activated', async () => {
      await link_folder(app, inbox);
      const view = await view_when(
        app,
        (v) => v.holsters.length === 2 && v.holsters[0].missing,
        'the first holster marked missing',
      );
      assert.deepEqual(view.holsters, [
        { name: 'Projects', path: projects, active: false, missing: true, note: '· folder missing', icon: '⚠️' },
        { name: 'Inbox', path: inbox, active: true, missing: false, note: null, icon: '📁' },
      ]);
      await click(await holster_row(app, 'Projects'));
      // A click on a marked row first asks the host whether the folder is back. The host answers
      // in order: once a question asked after it is answered, the row has had its answer.
      assert.equal(await app.invoke('path_exists', { path: projects }).then((reply) => reply.v), false);
      assert.equal(active_of(await read_view(app)), 'Inbox');
    });

    await t.test('re-linking through the dialog brings the holster back', async () => {
      const row = await holster_row(app, 'Projects');
      await click(await within_row(row, '.holster-relink'));
      await pick_folder(app.display, moved);
      const view = await view_when(app, (v) => v.holsters[0].path === moved && !v.holsters[0].missing, 're-link');
      assert.deepEqual(view.holsters[0], {
        name: 'Projects',
        path: moved,
        active: false,
        missing: false,
        note: null,
        icon: '📁',
      });
      await click(await holster_row(app, 'Projects'));
      const now = await view_when(app, (v) => active_of(v) === 'Projects', 'Projects active again');
      assert.equal(now.hint, 'Ctrl+V to paste image');
    });

    await t.test('an active holster whose folder went missing stays active and saving fails', async () => {
      rmSync(moved, { recursive: true });
      // Removing the other holster changes the list, which checks the folders again.
      await click(await within_row(await holster_row(app, 'Inbox'), '.holster-remove'));
      const view = await view_when(
        app,
        (v) => v.holsters.length === 1 && v.holsters[0].missing,
        'the active holster marked missing',
      );
      assert.equal(view.holsters[0].active, false, 'a missing row is not shown as active');
      assert.equal(view.hint, null, 'no paste hint');
      assert.equal(view.save_button.label, '→ Projects', 'it is still the active holster');
      await refused_note_save(app, window_id, 'still tried', moved);
      assert.deepEqual(readdirSync(work), ['Inbox']);
    });
  } finally {
    await clip.clear();
  }
});

async function within_row(row, css) {
  return row.findElement(By.css(css));
}

// Types into the focused text field with real key events.
async function within_text_field(app, window_id, text) {
  await focus_window(app.display, window_id);
  await type_text(app.display, text);
}
