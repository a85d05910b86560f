// A holster's own names and image format: set in the row's "Names and format" dialog with real
// keys and pointer presses, then followed by the save dialog (its default name, counted on from
// the files in the folder, and its extension), by the files written (real JPEG and WebP, read back
// with ImageMagick), and kept across a restart so the numbering goes on.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Clipboard } from './lib/clipboard.mjs';
import { click_close } from './lib/page.mjs';
import { paste_screenshot, view_when } from './lib/main_view.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { click_at, element_centre, move_to } from './lib/pointer.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { runs_test, saved_app_data, write_app_data } from './lib/runs.mjs';
import { press_keys, type_text } from './lib/user_input.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');

// Format and size as ImageMagick reads the file.
async function identify(file) {
  const result = await run('identify', ['-format', '%m %wx%h', file]);
  assert.equal(result.code, 0, result.stderr);
  return result.stdout.trim();
}

const paste = (app, clip) => paste_screenshot(app, clip, SHOT_FILE);

const SETTINGS = `
  const card = document.querySelector('.holster-settings');
  if (!card) return null;
  return {
    examples: [...card.querySelectorAll('.holster-settings-example')].map((p) => p.textContent),
    format: card.querySelector('.holster-settings-select').value,
    focused: document.activeElement && document.activeElement.getAttribute('placeholder'),
  };`;

async function settings_when(app, accept, what) {
  let seen = null;
  // Wrapped, since the dialog's absence (null) may be what is awaited.
  const found = () => app.script(SETTINGS).then((now) => ((seen = now), accept(now) ? { now } : null));
  try {
    return (await wait_until(found, { interval_ms: 50, what })).now;
  } catch {
    return assert.fail(`${what}: last seen ${JSON.stringify(seen)}`);
  }
}

// Opens the row's dialog with the pointer (its button shows under the pointer).
async function open_settings(app) {
  const row = await element_centre(app, '.holster-row');
  await move_to(app.display, row.x, row.y);
  await click_at(app, '.holster-settings-button');
  return settings_when(app, (s) => s !== null && s.focused !== null, 'the Names and format dialog');
}

// Replaces the focused field's text.
async function retype(app, text) {
  await press_keys(app.display, 'ctrl+a');
  await type_text(app.display, text);
}

runs_test("a holster's name template and format are followed by every save, across restarts", async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'invoices');
  mkdirSync(folder, { recursive: true });
  // Numbering goes on from what is already there, whatever its format; other names do not count.
  writeFileSync(path.join(folder, 'inv-0041.png'), 'earlier');
  writeFileSync(path.join(folder, 'inv-0007.jpg'), 'earlier');
  writeFileSync(path.join(folder, 'invoice-0900.png'), 'not ours');
  write_app_data(runs.dirs, {
    holsters: [{ id: 'h1', name: 'Invoices', path: folder }],
    activeHolsterId: 'h1',
  });
  let app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');

  await t.test('the dialog shows the next names and keeps the choices in the state', async () => {
    await open_settings(app);
    await retype(app, 'inv-{n}');
    await press_keys(app.display, 'Tab');
    await retype(app, 'memo {YYYY}-{n}');
    await press_keys(app.display, 'Tab');
    await retype(app, '4');
    // The format list, from the keyboard: past the daily switch, then one down to JPEG.
    await press_keys(app.display, 'Tab', 'Tab', 'Down');
    const year = new Date().getFullYear();
    const seen = await settings_when(
      app,
      (s) => s.format === 'jpeg' && s.examples[0] === 'Next: inv-0042.jpg',
      'the examples for JPEG',
    );
    assert.deepEqual(seen.examples, ['Next: inv-0042.jpg', `Next: memo ${year}-0001.txt`]);
    await click_at(app, '.holster-settings .save-dialog-save');
    await settings_when(app, (s) => s === null, 'the dialog closed');
    const data = await saved_app_data(runs.dirs, (d) => d.holsters[0].imageFormat === 'jpeg');
    assert.deepEqual(data.holsters[0], {
      id: 'h1',
      name: 'Invoices',
      path: folder,
      imageNameTemplate: 'inv-{n}',
      noteNameTemplate: 'memo {YYYY}-{n}',
      counterWidth: 4,
      imageFormat: 'jpeg',
    });
  });

  await t.test('Ctrl+V offers the next counted name and saves a real JPEG', async () => {
    const { dialog } = await paste(app, clip);
    assert.equal(dialog.name, 'inv-0042');
    assert.equal(dialog.extension, '.jpg');
    await press_keys(app.display, 'Return');
    await view_when(app, (v) => v.dialog === null && v.flash === 'Saved inv-0042.jpg to Invoices', 'the flash');
    assert.equal(await identify(path.join(folder, 'inv-0042.jpg')), 'JPEG 64x48');
  });

  await t.test('after a restart the numbering goes on, and WebP is written as WebP', async () => {
    await click_close(app);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    writeFileSync(path.join(folder, 'inv-0050.webp'), 'saved elsewhere meanwhile');
    app = await runs.start();
    await view_when(app, (view) => view.loaded, 'the main view again');
    await open_settings(app);
    await press_keys(app.display, 'Tab', 'Tab', 'Tab', 'Tab', 'Down', 'Down');
    await settings_when(app, (s) => s.format === 'webp', 'WebP chosen');
    await press_keys(app.display, 'Escape');
    await settings_when(app, (s) => s === null, 'the dialog closed without saving');
    assert.equal((await paste(app, clip)).dialog.extension, '.jpg', 'Escape kept JPEG');
    await press_keys(app.display, 'Escape');
    await view_when(app, (v) => v.dialog === null, 'the save dialog closed');

    await open_settings(app);
    await press_keys(app.display, 'Tab', 'Tab', 'Tab', 'Tab', 'Down', 'Down');
    await settings_when(app, (s) => s.format === 'webp', 'WebP chosen');
    await press_keys(app.display, 'shift+Tab', 'shift+Tab', 'shift+Tab', 'shift+Tab', 'Return');
    await settings_when(app, (s) => s === null, 'the dialog closed by Enter');
    const { dialog } = await paste(app, clip);
    assert.deepEqual([dialog.name, dialog.extension], ['inv-0051', '.webp']);
    await press_keys(app.display, 'Return');
    await view_when(app, (v) => v.flash === 'Saved inv-0051.webp to Invoices', 'the flash');
    assert.equal(await identify(path.join(folder, 'inv-0051.webp')), 'WEBP 64x48');
    assert.deepEqual(
      readdirSync(folder).sort(),
      ['inv-0007.jpg', 'inv-0041.png', 'inv-0042.jpg', 'inv-0050.webp', 'inv-0051.webp', 'invoice-0900.png'],
    );
  });

  await t.test('quick save takes the same name and format, and a note its own name', async () => {
    await press_keys(app.display, 'ctrl+alt+v');
    await view_when(app, (v) => v.flash?.startsWith('Saved inv-0052.webp'), 'the quick save of the image');
    assert.equal(await identify(path.join(folder, 'inv-0052.webp')), 'WEBP 64x48');
    await clip.hold_text('a note');
    await press_keys(app.display, 'ctrl+alt+v');
    const year = new Date().getFullYear();
    await view_when(app, (v) => v.flash?.startsWith(`Saved memo ${year}-0001.txt`), 'the quick save of the note');
    assert.equal(readFileSync(path.join(folder, `memo ${year}-0001.txt`), 'utf8'), 'a note');
  });
});

// The local date as the program names it, `days` from today.
function date_text(days) {
  const day = new Date();
  day.setDate(day.getDate() + days);
  const two = (n) => String(n).padStart(2, '0');
  return `${day.getFullYear()}-${two(day.getMonth() + 1)}-${two(day.getDate())}`;
}

runs_test('a counter that restarts each day starts at 1 beside high numbers of an earlier day', async (runs, t) => {
  const folder = path.join(runs.dirs.root, 'daily');
  mkdirSync(folder, { recursive: true });
  // Yesterday's shots, saved under the same template; today has none yet.
  const yesterday = date_text(-1);
  writeFileSync(path.join(folder, `shot-${yesterday}-120.png`), 'yesterday');
  writeFileSync(path.join(folder, `shot-${yesterday}-017.jpg`), 'yesterday');
  write_app_data(runs.dirs, {
    holsters: [{ id: 'h1', name: 'Daily', path: folder }],
    activeHolsterId: 'h1',
  });
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  const today = date_text(0);

  await t.test('the switch turns the next name from going on to starting again', async () => {
    await open_settings(app);
    await retype(app, 'shot-{YYYY}-{MM}-{DD}-{n}');
    await press_keys(app.display, 'Tab', 'Tab');
    await retype(app, '3');
    await settings_when(app, (s) => s.examples[0] === `Next: shot-${today}-121.png`, 'the count going on');
    await press_keys(app.display, 'Tab', 'space');
    await settings_when(app, (s) => s.examples[0] === `Next: shot-${today}-001.png`, 'the count restarted');
    await click_at(app, '.holster-settings .save-dialog-save');
    await settings_when(app, (s) => s === null, 'the dialog closed');
    const data = await saved_app_data(runs.dirs, (d) => d.holsters[0].counterRestartsDaily === true);
    assert.equal(data.holsters[0].imageNameTemplate, 'shot-{YYYY}-{MM}-{DD}-{n}');
  });

  await t.test("Ctrl+V saves today's first and then its second", async () => {
    for (const n of ['001', '002']) {
      const { dialog } = await paste(app, clip);
      assert.equal(dialog.name, `shot-${today}-${n}`);
      await press_keys(app.display, 'Return');
      await view_when(app, (v) => v.dialog === null && v.flash === `Saved shot-${today}-${n}.png to Daily`, 'the flash');
    }
    assert.deepEqual(readdirSync(folder).sort(), [
      `shot-${today}-001.png`,
      `shot-${today}-002.png`,
      `shot-${yesterday}-017.jpg`,
      `shot-${yesterday}-120.png`,
    ].sort());
  });
});

runs_test('a name the dialog cannot keep is said under it, and Save waits for a mend', async (runs) => {
  const folder = path.join(runs.dirs.root, 'refused');
  mkdirSync(folder, { recursive: true });
  write_app_data(runs.dirs, {
    holsters: [{ id: 'h1', name: 'Refused', path: folder }],
    activeHolsterId: 'h1',
  });
  const app = await runs.start();
  await view_when(app, (view) => view.loaded, 'the main view');
  await open_settings(app);
  const image_line = (text) => (s) => s !== null && s.examples[0] === text;

  await retype(app, 'inv-{n}-{n}');
  await settings_when(app, image_line('Image name: Use {n} only once in a name'), 'the second counter refused');
  await press_keys(app.display, 'Return');
  await click_at(app, '.holster-settings .save-dialog-save');

  await click_at(app, '.holster-settings-input');
  await retype(app, 'inv-{n}');
  await settings_when(app, image_line('Next: inv-001.png'), 'one counter taken');
  await press_keys(app.display, 'Tab', 'Tab', 'Tab', 'space');
  await settings_when(
    app,
    image_line('Image name: Restarting each day needs a date in the name'),
    'the daily restart without a date refused',
  );
  await click_at(app, '.holster-settings .save-dialog-save');

  await click_at(app, '.holster-settings-input');
  await retype(app, 'inv-{DD}-{n}');
  const day = String(new Date().getDate()).padStart(2, '0');
  await settings_when(app, image_line(`Next: inv-${day}-001.png`), 'the date let the restart in');
  await click_at(app, '.holster-settings .save-dialog-save');
  await settings_when(app, (s) => s === null, 'the dialog closed');
  const data = await saved_app_data(runs.dirs, (d) => d.holsters[0].imageNameTemplate !== undefined);
  assert.deepEqual(data.holsters[0], {
    id: 'h1',
    name: 'Refused',
    path: folder,
    imageNameTemplate: 'inv-{DD}-{n}',
    counterRestartsDaily: true,
  });
});
