// Drag and drop with another program, by real pointer input: files dragged from a file manager
// onto a holster row are copied into that holster's folder under free names; a picture dragged
// from a web page is saved as a PNG from the picture's own bytes (its web address is never
// fetched); a holster whose folder is missing refuses with a message; and the message of a save
// can itself be dragged into another program as the saved file. The other program is a small
// GTK window (tests/e2e/tools/dnd_helper.c), or a real web browser for a page's picture.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Clipboard } from './lib/clipboard.mjs';
import { drag_source, drop_target, file_uri } from './lib/dnd.mjs';
import { read_view, view_when } from './lib/main_view.mjs';
import { REPO_ROOT } from './lib/paths.mjs';
import { decode_png } from './lib/png_image.mjs';
import { element_centre, glide, move_to, press, release } from './lib/pointer.mjs';
import { sleep, wait_until } from './lib/processes.mjs';
import { open_picture_page } from './lib/web_browser.mjs';
import { runs_test, write_app_data } from './lib/runs.mjs';
import { click, element, focus_window, press_keys } from './lib/user_input.mjs';
import { find_window, window_geometry, windows_titled } from './lib/x11.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SCREENSHOT = /^screenshot-\d{4}-\d\d-\d\d-\d{6}\.png$/;

function seed(runs) {
  const folder = (name) => path.join(runs.dirs.root, name);
  mkdirSync(folder('shots'), { recursive: true });
  mkdirSync(folder('other'), { recursive: true });
  write_app_data(runs.dirs, {
    holsters: [
      { id: 'h1', name: 'Shots', path: folder('shots') },
      { id: 'h2', name: 'Other', path: folder('other') },
      { id: 'h3', name: 'Gone', path: folder('gone') },
    ],
    activeHolsterId: 'h1',
  });
  return { shots: folder('shots'), other: folder('other'), gone: folder('gone') };
}

const row_selector = (id) => `[data-holster-id="${id}"]`;

const highlighted = (app) =>
  app.script(`return [...document.querySelectorAll('.holster-row--drag-over')]
    .map((row) => row.dataset.holsterId);`);

// Presses on the other program's window and moves, as a hand does, onto the row; the pointer
// lingers there so that the panel surely sees it over the row before the release.
async function drag_onto_row(app, source, id, options = {}) {
  await drag_from_onto_row(app, source.centre, id, options);
  await wait_until(() => source.output().includes('drag-end'), { what: 'the drag to end' });
}

async function drag_from_onto_row(app, from, id, { before_release = async () => {} } = {}) {
  const to = await element_centre(app, row_selector(id));
  await move_to(app.display, from.x, from.y);
  await sleep(100);
  await press(app.display);
  await sleep(100);
  await glide(app.display, from, { x: from.x + 30, y: from.y });
  await glide(app.display, { x: from.x + 30, y: from.y }, to, { steps: 20 });
  for (const dx of [1, 0, 1, 0]) {
    await sleep(150);
    await move_to(app.display, to.x + dx, to.y);
  }
  await before_release();
  await release(app.display);
}

runs_test('files and pictures dropped on a holster row go into its folder', async (runs, t) => {
  const folders = seed(runs);
  const source_dir = path.join(runs.dirs.root, 'source');
  mkdirSync(source_dir);
  writeFileSync(path.join(source_dir, 'report.pdf'), 'new report');
  writeFileSync(path.join(source_dir, 'notes.txt'), 'some notes');
  writeFileSync(path.join(folders.other, 'report.pdf'), 'the old report');
  const app = await runs.start();
  await view_when(app, (view) => view.loaded && view.holsters.some((h) => h.missing), 'the rows');
  // The windows after the first drop: the toolkit's 1x1 drag window is made then, and kept.
  let windows_after_one_drop = null;

  await t.test('files from a file manager are copied into the row it landed on, under free names', async () => {
    const list = `${file_uri(path.join(source_dir, 'report.pdf'))}\r\n${file_uri(path.join(source_dir, 'notes.txt'))}\r\n`;
    const source = await drag_source(app.display, ['text/uri-list', Buffer.from(list)]);
    try {
      let during = null;
      await drag_onto_row(app, source, 'h2', {
        before_release: async () => {
          during = await highlighted(app);
        },
      });
      assert.deepEqual(during, ['h2'], 'the row under the drag is highlighted');
      await view_when(app, (view) => view.flash === 'Copied 2 files to Other', 'the message');
      assert.deepEqual(readdirSync(folders.other).sort(), ['notes.txt', 'report (2).pdf', 'report.pdf']);
      assert.equal(readFileSync(path.join(folders.other, 'report.pdf'), 'utf8'), 'the old report');
      assert.equal(readFileSync(path.join(folders.other, 'report (2).pdf'), 'utf8'), 'new report');
      assert.deepEqual(readdirSync(folders.shots), [], 'the active holster is not where it went');
      assert.deepEqual(await highlighted(app), [], 'the highlight is gone after the drop');
      windows_after_one_drop = await windows_titled(app.display);
    } finally {
      await source.close();
    }
  });

  await t.test("a web page's picture is saved as a PNG from its own bytes", async () => {
    const source = await drag_source(
      app.display,
      ['text/uri-list', Buffer.from('https://pictures.invalid/cat.png\r\n')],
      ['image/png', readFileSync(SHOT_FILE)],
    );
    try {
      await drag_onto_row(app, source, 'h1');
      const [name] = await wait_until(() => {
        const names = readdirSync(folders.shots);
        return names.length > 0 ? names : null;
      }, { what: 'the picture in the folder' });
      assert.match(name, SCREENSHOT);
      await view_when(app, (view) => view.flash === `Saved ${name} to Shots`, 'the message');
      const saved = decode_png(readFileSync(path.join(folders.shots, name)));
      const offered = decode_png(readFileSync(SHOT_FILE));
      assert.equal(saved.width, 64);
      assert.ok(saved.pixels.equals(offered.pixels), 'the same pixels');
      assert.equal(source.output().match(/^asked (\d+)$/gm)?.join(), 'asked 1', 'only the picture was asked for');
    } finally {
      await source.close();
    }
  });

  await t.test("a picture dragged from a web browser is saved from its bytes, never as its address", async () => {
    const before = new Set(readdirSync(folders.shots));
    const browser = await open_picture_page(app.display, path.join(runs.dirs.root, 'browser'), SHOT_FILE);
    try {
      await drag_from_onto_row(app, browser.on_picture, 'h1');
      const [name] = await wait_until(() => {
        const added = readdirSync(folders.shots).filter((n) => !before.has(n));
        return added.length > 0 ? added : null;
      }, { what: 'the picture in the folder' });
      await view_when(app, (view) => view.flash === `Saved ${name} to Shots`, 'the message');
      assert.match(name, SCREENSHOT, 'a picture, not a note of its address');
      const saved = decode_png(readFileSync(path.join(folders.shots, name)));
      const offered = decode_png(readFileSync(SHOT_FILE));
      assert.deepEqual([saved.width, saved.height], [offered.width, offered.height]);
      assert.ok(saved.pixels.equals(offered.pixels), 'the same pixels');
      assert.deepEqual(readdirSync(folders.shots).filter((n) => !before.has(n)), [name], 'nothing else was saved');
    } finally {
      await browser.close();
    }
  });

  await t.test('unnamed bytes that are no picture give way to the text beside them', async () => {
    const before = new Set(readdirSync(folders.shots));
    const source = await drag_source(
      app.display,
      ['application/octet-stream', Buffer.from('<html>no picture</html>')],
      ['text/plain', Buffer.from('a dropped line')],
    );
    try {
      await drag_onto_row(app, source, 'h1');
      const [name] = await wait_until(() => {
        const added = readdirSync(folders.shots).filter((n) => !before.has(n));
        return added.length > 0 ? added : null;
      }, { what: 'the note in the folder' });
      assert.match(name, /^note-.*\.txt$/);
      assert.equal(readFileSync(path.join(folders.shots, name), 'utf8'), 'a dropped line');
      assert.deepEqual(source.output().match(/^asked (\d+)$/gm), ['asked 0', 'asked 1']);
    } finally {
      await source.close();
    }
  });

  await t.test('a picture that cannot be read is refused, never saved as the text beside it', async () => {
    const before = readdirSync(folders.shots);
    const damaged = readFileSync(SHOT_FILE).subarray(0, 60);
    const source = await drag_source(
      app.display,
      ['application/octet-stream', damaged],
      ['text/plain', Buffer.from('https://pictures.invalid/cat.png')],
    );
    try {
      await drag_onto_row(app, source, 'h1');
      await view_when(app, (view) => view.flash?.startsWith('Error: '), 'the refusal');
      assert.deepEqual(readdirSync(folders.shots), before);
      assert.deepEqual(source.output().match(/^asked (\d+)$/gm), ['asked 0'], 'the address was not asked for');
    } finally {
      await source.close();
    }
  });

  await t.test('a holster whose folder is missing refuses the drop', async () => {
    const list = `${file_uri(path.join(source_dir, 'notes.txt'))}\r\n`;
    const source = await drag_source(app.display, ['text/uri-list', Buffer.from(list)]);
    try {
      await drag_onto_row(app, source, 'h3');
      await view_when(app, (view) => view.flash === 'Error: The folder of Gone is missing', 'the refusal');
      assert.deepEqual(readdirSync(runs.dirs.root).includes('gone'), false, 'no folder was made');
    } finally {
      await source.close();
    }
  });

  await t.test('a web address alone is refused, and nothing is fetched', async () => {
    const source = await drag_source(app.display, ['text/uri-list', Buffer.from('https://pictures.invalid/cat.png\r\n')]);
    try {
      const before = readdirSync(folders.shots);
      await drag_onto_row(app, source, 'h1');
      await view_when(
        app,
        (view) => view.flash === 'Error: Only files, images and text can be dropped on a holster',
        'the refusal',
      );
      assert.deepEqual(readdirSync(folders.shots), before);
    } finally {
      await source.close();
    }
  });

  await t.test('drops leave no window behind: the same windows as after the first', async () => {
    assert.ok(windows_after_one_drop !== null, 'the first drop ran');
    assert.deepEqual(await windows_titled(app.display), windows_after_one_drop);
  });
});

// Where the message of a save comes up: over the top of the sections, below the title bar.
async function message_spot(app) {
  const panel = await window_geometry(app.display, await find_window(app.display));
  return { x: panel.x + panel.width / 2, y: panel.y + 40 };
}

// Presses on the message at `from` and drags it, as a hand does, onto the other program's window.
async function drag_message_onto(app, from, target) {
  await press(app.display);
  await sleep(100);
  await glide(app.display, from, { x: from.x - 20, y: from.y + 10 });
  await glide(app.display, { x: from.x - 20, y: from.y + 10 }, target.centre, { steps: 25 });
  for (const dx of [1, 0, 1, 0]) {
    await sleep(150);
    await move_to(app.display, target.centre.x + dx, target.centre.y);
  }
  await release(app.display);
  await wait_until(() => target.output().includes('dropped'), { what: 'the drop on the other program' });
}

// The panel, with the clipboard's owner and another program's window to drop files on.
async function start_beside_drop_target(runs, t) {
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  const target = await drop_target(app.display);
  t.after(() => target.close());
  return { app, clip, target };
}

// Ctrl+V with the focus outside the fields, as after a click on the panel.
async function press_ctrl_v(app) {
  await click(await element(app, '.holster-header .section-label'));
  await focus_window(app.display, await find_window(app.display));
  await press_keys(app.display, 'ctrl+v');
}

// A file URI's path as the bytes it names: a name need not be UTF-8.
const uri_path_bytes = (uri) =>
  Buffer.from(uri.replace(/^file:\/\//, '').replace(/%([0-9a-f]{2})/gi, (_, hex) => String.fromCharCode(parseInt(hex, 16))), 'latin1');

runs_test("a save's message is dragged into another program as the saved file", async (runs, t) => {
  const folders = seed(runs);
  const { app, clip, target } = await start_beside_drop_target(runs, t);
  await clip.hold_png_file(SHOT_FILE);
  await press_ctrl_v(app);
  await view_when(app, (view) => view.dialog?.focused, 'the save dialog');
  // The pointer is taken to the message the moment it shows, before its two seconds are over.
  const from = await message_spot(app);
  await press_keys(app.display, 'Return');
  const view = await view_when(app, (v) => v.flash?.startsWith('Saved '), 'the message of the save');
  await move_to(app.display, from.x, from.y + 1);
  await move_to(app.display, from.x, from.y);
  const name = /^Saved (.*) to Shots$/.exec(view.flash)[1];
  const shown = await element_centre(app, '.flash-message');
  assert.ok(Math.abs(shown.y - from.y) < 12, `the pointer is on the message (${shown.y} / ${from.y})`);
  // On the message, it stays for as long as the pointer does.
  await sleep(2500);
  assert.equal((await read_view(app)).flash, view.flash, 'the message stays under the pointer');
  await drag_message_onto(app, from, target);
  assert.deepEqual(target.uris().map((uri) => fileURLToPath(uri)), [path.join(folders.shots, name)]);
});

// A file manager copies a file whose name is in Latin-1 ("caf\xE9.txt"); pasted and copied in,
// it keeps those bytes, is shown with a stand-in character, and its message drags out the file
// itself, not a name that is not there.
runs_test('a copied file whose name is not UTF-8 is copied and dragged out under its own name', async (runs, t) => {
  const folders = seed(runs);
  const source = path.join(runs.dirs.root, 'latin');
  mkdirSync(source);
  const latin_name = Buffer.from('caf\xE9.txt', 'latin1');
  const bytes_in = (folder) => Buffer.concat([Buffer.from(folder + '/'), latin_name]);
  writeFileSync(bytes_in(source), 'a Latin-1 name');
  const { app, clip, target } = await start_beside_drop_target(runs, t);
  await clip.hold_bytes('text/uri-list', Buffer.from(`${file_uri(source)}/caf%E9.txt\r\n`));
  await press_ctrl_v(app);
  const listed = await wait_until(
    () =>
      app.script(`const card = document.querySelector('[aria-labelledby="copy-files-title"]');
        return card && document.activeElement?.textContent === 'Copy'
          ? [...card.querySelectorAll('.copy-files-name')].map((el) => el.textContent) : null;`),
    { what: 'the copy dialog' },
  );
  assert.deepEqual(listed, ['caf\uFFFD.txt']);
  const from = await message_spot(app);
  await press_keys(app.display, 'Return');
  await view_when(app, (v) => v.flash === 'Copied 1 file to Shots', 'the message of the copy');
  await move_to(app.display, from.x, from.y + 1);
  await move_to(app.display, from.x, from.y);
  assert.deepEqual(readdirSync(folders.shots, { encoding: 'buffer' }), [latin_name]);
  assert.equal(readFileSync(bytes_in(folders.shots), 'utf8'), 'a Latin-1 name');
  await drag_message_onto(app, from, target);
  assert.deepEqual(target.uris().map(uri_path_bytes), [bytes_in(folders.shots)]);
});
