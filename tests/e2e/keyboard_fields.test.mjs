// The keyboard and the text fields as a user meets them, with real X key and pointer events:
// Ctrl+V with Caps Lock on, the save dialog kept modal against a click beside it and a second
// Ctrl+V, text typed into fields kept when the window closes, the undo of a deletion, the
// dialog's name field at the largest text size, the dialog's keys with the focus on the page
// itself, and the focus ring after a pointer click.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { Clipboard } from './lib/clipboard.mjs';
import { ensure_display } from './lib/display.mjs';
import { read_view, view_when } from './lib/main_view.mjs';
import { ARTIFACTS_DIR, REPO_ROOT } from './lib/paths.mjs';
import { element_centre, move_to, press, release } from './lib/pointer.mjs';
import { run, sleep, wait_until } from './lib/processes.mjs';
import { caught_up_pixels } from './lib/screen.mjs';
import { start_window_manager, stop_window_manager } from './lib/window_manager.mjs';
import { read_app_data, runs_test, saved_app_data, tasks_of, write_app_data } from './lib/runs.mjs';
import { click, element, focus_window, press_keys, type_text } from './lib/user_input.mjs';
import { build_close_helper, find_window, request_close, window_geometry } from './lib/x11.mjs';

const SHOT_FILE = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png');
const SCREENSHOT_NAME = /^screenshot-\d{4}-\d\d-\d\d-\d{6}$/;

const holster = (folder) => ({ id: 'h1', name: 'Shots', path: folder });

function seed(runs, extra = {}) {
  const folder = path.join(runs.dirs.root, 'shots');
  mkdirSync(folder, { recursive: true });
  write_app_data(runs.dirs, { holsters: [holster(folder)], activeHolsterId: 'h1', ...extra });
  return folder;
}

// xdotool without --clearmodifiers: Caps Lock must stay on while the keys go out.
async function raw_keys(display, ...keys) {
  const result = await run('xdotool', ['key', ...keys], { env: { ...process.env, DISPLAY: display }, timeout_ms: 15000 });
  assert.equal(result.code, 0, `xdotool key ${keys.join(' ')}: ${result.stderr}`);
}

// A real click of the left button at a point of the screen. The pointer then leaves the window,
// so that no tooltip (a window of its own with the program's title) stays up.
async function click_at(display, at) {
  await move_to(display, at.x, at.y);
  await sleep(50);
  await press(display);
  await release(display);
  await move_to(display, 5, 5);
}

// The focus off any text field and the X focus on the window, ready for a window-wide key.
async function ready_for_shortcut(app) {
  await click(await element(app, '.holster-header .section-label'));
  await view_when(app, (view) => view.focus === 'BODY', 'the focus outside the fields');
  await focus_window(app.display, await find_window(app.display));
}

// Records the window's key presses as the page receives them.
const RECORD_KEYS = `window.__keys = [];
  window.addEventListener('keydown', (e) => window.__keys.push({
    key: e.key, code: e.code, ctrl: e.ctrlKey, shift: e.shiftKey, caps: e.getModifierState('CapsLock') }), true);
  return true;`;

runs_test('with Caps Lock on, Ctrl+V still opens the save dialog', async (runs, t) => {
  seed(runs);
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await clip.hold_png_file(SHOT_FILE);
  await view_when(app, (view) => view.loaded, 'the main view');
  await app.script(RECORD_KEYS);
  await ready_for_shortcut(app);
  await raw_keys(app.display, 'Caps_Lock');
  try {
    await raw_keys(app.display, 'ctrl+v');
    const view = await view_when(app, (v) => v.dialog?.focused, 'the screenshot dialog');
    assert.equal(view.dialog.title, 'Save screenshot');
    assert.match(view.dialog.name, SCREENSHOT_NAME);
    const keys = await app.script('return window.__keys');
    const paste = keys.find((key) => key.ctrl && key.code === 'KeyV');
    assert.deepEqual(paste, { key: 'V', code: 'KeyV', ctrl: true, shift: false, caps: true }, 'the page got "V" with Caps Lock');
  } finally {
    await raw_keys(app.display, 'Caps_Lock');
  }
});

runs_test('the save dialog stays modal: a click beside it and Ctrl+V keep the typed name', async (runs, t) => {
  const folder = seed(runs);
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await clip.hold_png_file(SHOT_FILE);
  await view_when(app, (view) => view.loaded, 'the main view');
  await ready_for_shortcut(app);
  await press_keys(app.display, 'ctrl+v');
  await view_when(app, (v) => v.dialog?.focused, 'the screenshot dialog');
  await type_text(app.display, 'kept-name');

  // On the dimmed backdrop above the card, where the title bar lies under it.
  const at = await window_geometry(app.display, await find_window(app.display));
  await click_at(app.display, { x: at.x + 40, y: at.y + 12 });
  let view = await read_view(app);
  assert.equal(view.dialog?.focused, true, 'the name keeps the focus after a click beside the card');

  // The clipboard now holds another picture; Ctrl+V must not open a new dialog over the typing.
  await press_keys(app.display, 'ctrl+v');
  await sleep(1500);
  view = await read_view(app);
  assert.equal(view.dialog?.name, 'kept-name', 'the typed name is still there after Ctrl+V');
  assert.equal(await app.script('return document.querySelectorAll(".save-dialog").length'), 1);

  // Tab cycles the dialog's own controls only: Cancel, Save, then the name again.
  const focused_class = () => app.script('return document.activeElement.className');
  for (const expected of ['save-dialog-cancel', 'save-dialog-save', 'save-dialog-input']) {
    await press_keys(app.display, 'Tab');
    assert.match(await focused_class(), new RegExp(expected));
  }
  await press_keys(app.display, 'Return');
  // The message is up for 2 s from the save's end: watched for, not read once afterwards.
  await view_when(app, (v) => v.dialog === null && v.flash === 'Saved kept-name.png to Shots', 'the saved message');
  assert.equal(existsSync(path.join(folder, 'kept-name.png')), true, 'kept-name.png is in the folder');
});

runs_test('Escape on a dialog button cancels it', async (runs) => {
  seed(runs, { scratchpad: 'a note' });
  const app = await runs.start();
  await view_when(app, (view) => view.loaded, 'the main view');
  await click(await element(app, '.scratchpad-save'));
  await view_when(app, (v) => v.dialog?.focused, 'the note dialog');
  await focus_window(app.display, await find_window(app.display));
  await press_keys(app.display, 'Tab');
  assert.match(await app.script('return document.activeElement.className'), /save-dialog-cancel/);
  await press_keys(app.display, 'Escape');
  await view_when(app, (v) => v.dialog === null, 'the dialog to close on Escape');
});

runs_test('Escape with the focus on the page itself cancels the dialog', async (runs) => {
  const folder = seed(runs, { scratchpad: 'a note' });
  const app = await runs.start();
  await view_when(app, (view) => view.loaded, 'the main view');
  await click(await element(app, '.scratchpad-save'));
  await view_when(app, (v) => v.dialog?.focused, 'the note dialog');
  await focus_window(app.display, await find_window(app.display));
  // The name field lets the focus go, and nothing in the card takes it.
  assert.equal(await app.script('document.activeElement.blur(); return document.activeElement === document.body'), true);
  await press_keys(app.display, 'Escape');
  await view_when(app, (v) => v.dialog === null, 'the dialog to close on Escape');
  assert.deepEqual(readdirSync(folder), [], 'nothing was saved');
});

// Focus moved from the keyboard after a pointer click still shows its ring: the click that opened
// the dialog, or picked a holster, must not leave every later Tab or arrow key unseen.
const FOCUS_RING_CASES = [
  {
    what: 'Tab round the save dialog opened by a click on the save button',
    click: '.scratchpad-save',
    ready: (app) => view_when(app, (v) => v.dialog?.focused, 'the note dialog'),
    keys: ['Tab', 'Tab'],
    reached: ['save-dialog-cancel', 'save-dialog-save'],
  },
  {
    what: 'the arrow keys along holster rows after a click on one',
    click: '.holster-row[data-holster-id="h1"]',
    ready: (app) => wait_until(() => app.script('return document.activeElement?.dataset.holsterId === "h1"'), { what: 'the clicked row to hold the focus' }),
    keys: ['Down', 'Up'],
    reached: ['holster-row', 'holster-row'],
  },
];

for (const { what, click: target, ready, keys, reached } of FOCUS_RING_CASES) {
  runs_test(`the focus ring shows for ${what}`, async (runs) => {
    const folders = ['shots', 'second'].map((name) => path.join(runs.dirs.root, name));
    for (const folder of folders) mkdirSync(folder);
    write_app_data(runs.dirs, {
      holsters: [holster(folders[0]), { id: 'h2', name: 'Second', path: folders[1] }],
      activeHolsterId: 'h1',
      scratchpad: 'a note',
    });
    const app = await runs.start();
    await view_when(app, (view) => view.loaded, 'the main view');
    await click_at(app.display, await element_centre(app, target));
    await ready(app);
    for (const [index, key] of keys.entries()) {
      await press_keys(app.display, key);
      const focused = await app.script(
        `const at = document.activeElement;
         return { className: at.className, ring: at.matches(':focus-visible'), outline: getComputedStyle(at).outlineStyle };`,
      );
      assert.match(focused.className, new RegExp(reached[index]), `${key} reached ${reached[index]}`);
      assert.deepEqual([focused.ring, focused.outline], [true, 'solid'], `the ring is drawn after ${key} on ${focused.className}`);
    }
  });
}

const CLOSES = [
  {
    how: 'the close button',
    close: async (app) => click_at(app.display, await element_centre(app, '.title-bar__close')),
  },
  {
    how: "the window manager's close",
    close: async (app) => request_close(app.display, await find_window(app.display)),
  },
];

for (const { how, close } of CLOSES) {
  runs_test(`closing by ${how} while typing keeps what was typed`, async (runs) => {
    seed(runs, { tasks: tasks_of(['old task']) });
    const app = await runs.start();
    await view_when(app, (view) => view.loaded, 'the main view');
    await focus_window(app.display, await find_window(app.display));

    await click(await element(app, '.task-add__input'));
    await type_text(app.display, '  typed, no Enter ');
    // The script below moves the focus at once: the keys must all be in the field first.
    await wait_until(async () => (await app.script('return document.querySelector(".task-add__input").value')) === '  typed, no Enter ', {
      what: 'the typed text in the add field',
    });

    // The holster renamed from the keyboard: the row takes the focus, F2 opens its name.
    await app.script('document.querySelector(".holster-row").focus(); return true');
    await press_keys(app.display, 'F2');
    await wait_until(() => app.script('return document.activeElement?.matches(".holster-name-field") === true'), {
      what: 'the name field to take the focus',
    });
    await press_keys(app.display, 'ctrl+a');
    await type_text(app.display, 'Renamed');

    await close(app);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    const data = read_app_data(runs.dirs);
    assert.deepEqual(
      data.tasks.map((task) => task.text),
      ['old task', 'typed, no Enter'],
    );
    assert.equal(data.holsters[0].name, 'Renamed');
  });
}

// Keys reach the page one at a time, each once the page has handled the one before, while a click
// and the window manager's close find their own way in. Here the page takes 150 ms over each key
// (a listener of the test's own, standing in for a slow machine), so that keys typed quickly queue
// up, and the close comes at once after the last key: what is saved must still hold every key.
const LAST_WORDS = 'hello last words';
const SLOW_KEYS = `window.addEventListener('keydown', () => {
    const end = performance.now() + 150;
    while (performance.now() < end);
  }, true);
  return true;`;

// Each close with the pointer where a user's would be while typing, and no pause after the keys.
const QUICK_CLOSES = [
  {
    how: 'the close button',
    ready: async (app) => {
      const at = await element_centre(app, '.title-bar__close');
      await move_to(app.display, at.x, at.y);
    },
    close: (app) => run('xdotool', ['click', '1'], { env: { ...process.env, DISPLAY: app.display } }),
  },
  {
    how: "the window manager's close",
    ready: (app) => {
      build_close_helper();
      return find_window(app.display);
    },
    close: (app, window_id) => request_close(app.display, window_id),
  },
];

for (const { how, ready, close } of QUICK_CLOSES) {
  runs_test(`closing by ${how} at once after typing in the scratchpad keeps the last keys`, async (runs, t) => {
    seed(runs, { scratchpad: 'first line\n' });
    await start_window_manager(await ensure_display());
    t.after(() => stop_window_manager());
    const app = await runs.start();
    await view_when(app, (view) => view.loaded, 'the main view');
    await focus_window(app.display, await find_window(app.display));
    // Into the editor as a user does, the caret then to the end.
    await click_at(app.display, await element_centre(app, '.scratchpad-text'));
    await wait_until(() => app.script('return document.activeElement?.matches(".scratchpad-text") === true'), {
      what: 'the scratchpad to take the focus',
    });
    await press_keys(app.display, 'ctrl+End');
    const prepared = await ready(app);

    await app.script(SLOW_KEYS);
    await run('xdotool', ['type', '--delay', '12', LAST_WORDS], { env: { ...process.env, DISPLAY: app.display } });
    await close(app, prepared);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    assert.equal(read_app_data(runs.dirs).scratchpad, `first line\n${LAST_WORDS}`);
  });
}

runs_test('closing while a task is being edited keeps the edit', async (runs) => {
  seed(runs, { tasks: tasks_of(['first', 'second']) });
  const app = await runs.start();
  await view_when(app, (view) => view.loaded, 'the main view');
  await focus_window(app.display, await find_window(app.display));
  const second = await app.script(
    `return [...document.querySelectorAll('.task-row__text')].findIndex((t) => t.textContent === 'second')`,
  );
  const text = await element_centre(app, `.task-row:nth-child(${second + 1}) .task-row__text`);
  await move_to(app.display, text.x, text.y);
  await run('xdotool', ['click', '--repeat', '2', '--delay', '80', '1'], { env: { ...process.env, DISPLAY: app.display } });
  await wait_until(() => app.script('return document.activeElement?.matches(".task-row__edit") === true'), {
    what: 'the edit field',
  });
  await press_keys(app.display, 'ctrl+a');
  await type_text(app.display, 'second, edited');
  await request_close(app.display, await find_window(app.display));
  assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
  assert.deepEqual(
    read_app_data(runs.dirs).tasks.map((task) => task.text),
    ['first', 'second, edited'],
  );
});

runs_test('a deleted task and a removed holster come back with Undo', async (runs) => {
  const tasks = tasks_of(['one', 'two', 'three']);
  const folder = seed(runs, { tasks });
  const app = await runs.start();
  await view_when(app, (view) => view.loaded, 'the main view');
  await focus_window(app.display, await find_window(app.display));

  // The delete button shows while the pointer is over its row.
  const row = await element_centre(app, '.task-row:nth-child(2)');
  await move_to(app.display, row.x, row.y);
  await sleep(200);
  await click_at(app.display, await element_centre(app, '.task-row:nth-child(2) .task-row__delete'));
  let view = await view_when(app, (v) => v.flash === 'Task deletedUndo', 'the undo flash');
  assert.deepEqual(view.tasks.map((task) => task.text), ['one', 'three']);
  await saved_app_data(runs.dirs, (data) => data.tasks?.length === 2, 'the deletion saved');

  await click_at(app.display, await element_centre(app, '.flash-message__action'));
  view = await view_when(app, (v) => v.flash === null && v.tasks.length === 3, 'the task back');
  assert.deepEqual(view.tasks.map((task) => task.text), ['one', 'two', 'three']);
  const same_task = (a, b) => a.id === b.id && a.text === b.text && a.done === b.done;
  await saved_app_data(
    runs.dirs,
    (data) => data.tasks?.length === 3 && data.tasks.every((task, i) => same_task(task, tasks[i])),
    'the task back in its place with its id, saved',
  );

  // A removed active holster, put back by Ctrl+Z with the focus outside the fields.
  const holster_row = await element_centre(app, '.holster-row');
  await move_to(app.display, holster_row.x, holster_row.y);
  await sleep(200);
  await click_at(app.display, await element_centre(app, '.holster-remove'));
  await view_when(app, (v) => v.flash === 'Holster removedUndo' && v.holsters.length === 0, 'the removal flash');
  await saved_app_data(runs.dirs, (data) => data.holsters?.length === 0 && data.activeHolsterId === null);
  await press_keys(app.display, 'ctrl+z');
  view = await view_when(app, (v) => v.holsters.length === 1, 'the holster back');
  assert.deepEqual(view.holsters[0], { ...view.holsters[0], name: 'Shots', active: true });
  const saved = await saved_app_data(runs.dirs, (data) => data.holsters?.length === 1 && data.activeHolsterId === 'h1');
  assert.deepEqual(saved.holsters, [holster(folder)]);
});

// A whole, valid PNG file whose header declares 100000 x 100000 pixels: over the decoders' limit.
function oversized_png() {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const framed = Buffer.alloc(body.length + 8);
    framed.writeUInt32BE(data.length, 0);
    body.copy(framed, 4);
    framed.writeUInt32BE(crc32(body), body.length + 4);
    return framed;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(100000, 0);
  header.writeUInt32BE(100000, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflateSync(Buffer.alloc(1024))), chunk('IEND', Buffer.alloc(0))]);
}

runs_test('Ctrl+V with nothing to take says so', async (runs, t) => {
  seed(runs);
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await view_when(app, (view) => view.loaded, 'the main view');
  const cases = [
    [() => clip.hold_text(' \n\t '), 'The clipboard holds nothing to save'],
    [() => clip.hold_bytes('image/png', Buffer.from('\x89PNG\r\n\x1a\nbroken')), 'The clipboard image is damaged'],
    [() => clip.hold_bytes('image/png', oversized_png()), 'The clipboard image is too large (over 64 megapixels)'],
  ];
  for (const [hold, said] of cases) {
    await hold();
    await ready_for_shortcut(app);
    await press_keys(app.display, 'ctrl+v');
    const view = await view_when(app, (v) => v.flash === said, `the message "${said}"`);
    assert.equal(view.dialog, null);
  }
});

// Opens the screenshot dialog, whose default name is the longer one.
async function open_screenshot_dialog(app) {
  await ready_for_shortcut(app);
  await press_keys(app.display, 'ctrl+v');
  return view_when(app, (v) => v.dialog?.focused, 'the screenshot dialog');
}

runs_test('at text size 17 the name field shows the whole default name', async (runs, t) => {
  seed(runs, { fontSize: 17 });
  const app = await runs.start();
  const clip = new Clipboard(app.display);
  t.after(() => clip.clear());
  await clip.hold_png_file(SHOT_FILE);
  await view_when(app, (view) => view.loaded, 'the main view');
  const view = await open_screenshot_dialog(app);
  assert.equal(view.font_size, '17px');
  const fit = await app.script(FIT_SCRIPT);

  // The picture, for a person to look at; and the name's later lines are drawn on the screen.
  const dir = path.join(ARTIFACTS_DIR, 'screens');
  mkdirSync(dir, { recursive: true });
  const file = path.join(dir, 'save-dialog-17.png');
  const window_id = await find_window(app.display);
  await caught_up_pixels(app, window_id);
  const at = await window_geometry(app.display, window_id);
  const shot = await run('import', ['-display', app.display, '-window', 'root', '-crop',
    `${at.width}x${at.height}+${at.x}+${at.y}`, '+repage', file], { timeout_ms: 15000 });
  assert.equal(shot.code, 0, shot.stderr);
  assert.ok(fit.scrollW <= fit.clientW && fit.scrollH <= fit.clientH, `the whole name is in view: ${JSON.stringify(fit)}`);
  assert.ok(fit.inside, 'the field lies within the card');
  assert.ok(fit.lines >= 2, `the long default name wraps at 17 px: ${JSON.stringify(fit)}`);
  const box = await app.script(`const r = document.querySelector('.save-dialog-input').getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height) };`);
  // Light text pixels in the lower half of the field: the part that used to be cut off.
  const lower = await run('convert', [file, '-crop', `${box.w}x${Math.floor(box.h / 2)}+${box.x}+${box.y + Math.ceil(box.h / 2)}`,
    '+repage', '-colorspace', 'gray', '-threshold', '50%', '-format', '%[fx:mean]', 'info:-']);
  assert.ok(Number(lower.stdout) > 0.005, `the name's second line is drawn (${lower.stdout})`);

  // Every other size, chosen in the text-size menu as a user does.
  await press_keys(app.display, 'Escape');
  for (const size of [11, 12, 13, 14, 15, 16]) {
    await view_when(app, (v) => v.dialog === null, 'no dialog');
    await click(await element(app, '.title-bar__settings'));
    await click(await element(app, `.text-size-menu__bar[title="${size}px"]`));
    // A user sees the new size before the next click; a click aimed before the page has taken it
    // lands where the layout has moved since (at 11 px, on the holster row under the header).
    await view_when(app, (v) => v.font_size === `${size}px`, `the text at ${size} px`);
    await click(await element(app, '.title-bar__settings'));
    const shown = await open_screenshot_dialog(app);
    assert.equal(shown.font_size, `${size}px`);
    const at_size = await app.script(FIT_SCRIPT);
    assert.ok(at_size.scrollW <= at_size.clientW && at_size.scrollH <= at_size.clientH,
      `at ${size} px the whole name ${shown.dialog.name} is in view: ${JSON.stringify(at_size)}`);
    assert.ok(at_size.inside, `at ${size} px the field lies within the card`);
    await press_keys(app.display, 'Escape');
  }
});

const FIT_SCRIPT = `
    const field = document.querySelector('.save-dialog-input');
    const card = document.querySelector('.save-dialog').getBoundingClientRect();
    const box = field.getBoundingClientRect();
    return { scrollW: field.scrollWidth, clientW: field.clientWidth, scrollH: field.scrollHeight,
             clientH: field.clientHeight, inside: box.left >= card.left && box.right <= card.right,
             lines: Math.round(field.clientHeight / parseFloat(getComputedStyle(field).lineHeight)) };`;
