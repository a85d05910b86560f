// Undo and redo with real key presses: in the scratchpad's editor, whose history outlives leaving
// it and whose steps are those of a text area, and in a task field; and a 1 MB text pasted into
// the scratchpad with the real clipboard.
import assert from 'node:assert/strict';
import { Clipboard } from './lib/clipboard.mjs';
import { read_view, view_when } from './lib/main_view.mjs';
import { sleep, wait_until } from './lib/processes.mjs';
import { read_app_data, runs_test, saved_app_data } from './lib/runs.mjs';
import { SCRATCHPAD, scratchpad_focused } from './lib/scratchpad.mjs';
import { click, element, focus_window, press_keys, type_text } from './lib/user_input.mjs';
import { wait_for_view } from './lib/page.mjs';
import { find_window } from './lib/x11.mjs';

const ADD = '.task-add__input';
// Longer than the pause after which typing starts a new undo step.
const STEP_PAUSE_MS = 1200;

const field_value = (app, selector) => app.script(`return document.querySelector('${selector}').value`);

async function started(runs) {
  const app = await runs.start();
  await wait_for_view(app);
  return { app, window_id: await find_window(app.display) };
}

// A click into the element, then the X focus to the window, so that key presses reach it.
async function enter(app, window_id, selector) {
  await click(await element(app, selector));
  await focus_window(app.display, window_id);
}

const pad_is = (app, text, what) => view_when(app, (view) => view.scratchpad === text, what);
// Ctrl+Z once for each [text, what]: the scratchpad then shows that text.
async function undoes(app, ...steps) {
  for (const [text, what] of steps) {
    await press_keys(app.display, 'ctrl+z');
    await pad_is(app, text, what);
  }
}

const saved_pad = (runs, text, what) => saved_app_data(runs.dirs, (data) => data.scratchpad === text, what);

runs_test('the scratchpad undoes a slip after it was left and entered again, and redoes it', async (runs) => {
  const { app, window_id } = await started(runs);
  await enter(app, window_id, SCRATCHPAD);
  await type_text(app.display, 'call Ana at 10');
  await sleep(STEP_PAUSE_MS);
  await type_text(app.display, '\nids 42/43');
  await pad_is(app, 'call Ana at 10\nids 42/43', 'the typed note');

  // The slip: select all, type.
  await press_keys(app.display, 'ctrl+a');
  await type_text(app.display, 'x');
  await saved_pad(runs, 'x', 'the slip to be saved');

  // Leave for the task field, type there, come back.
  await enter(app, window_id, ADD);
  await type_text(app.display, 'buy milk');
  await press_keys(app.display, 'Return');
  await view_when(app, (view) => view.tasks.some((task) => task.text === 'buy milk'), 'the new task');
  await enter(app, window_id, SCRATCHPAD);
  assert.equal(await scratchpad_focused(app), true);

  await press_keys(app.display, 'ctrl+z');
  await pad_is(app, 'call Ana at 10\nids 42/43', 'the slip undone');
  await saved_pad(runs, 'call Ana at 10\nids 42/43', 'the undone slip to be saved');
  await press_keys(app.display, 'ctrl+z');
  await pad_is(app, 'call Ana at 10', 'the second line undone');
  await press_keys(app.display, 'ctrl+shift+z');
  await pad_is(app, 'call Ana at 10\nids 42/43', 'the second line redone with Ctrl+Shift+Z');
  await press_keys(app.display, 'ctrl+y');
  await pad_is(app, 'x', 'the slip redone with Ctrl+Y');
  await press_keys(app.display, 'ctrl+z');
  await saved_pad(runs, 'call Ana at 10\nids 42/43', 'the note saved as it was before the slip');
  // No Ctrl+Z reached the task list or opened anything.
  const view = await read_view(app);
  assert.deepEqual(view.tasks.map((task) => task.text), ['buy milk']);
  assert.equal(view.dialog, null);
});

runs_test('in the scratchpad a quick deletion and a paste are each their own undo step', async (runs) => {
  const { app, window_id } = await started(runs);
  const clipboard = new Clipboard(app.display);
  try {
    await clipboard.hold_text('42/43');
    await enter(app, window_id, SCRATCHPAD);
    // The slip follows the typing at once, as a hand's does.
    await type_text(app.display, 'call Ana now');
    await press_keys(app.display, 'ctrl+BackSpace');
    await pad_is(app, 'call Ana ', 'the last word deleted');
    await undoes(app, ['call Ana now', 'only the deletion undone']);

    await press_keys(app.display, 'ctrl+a');
    await type_text(app.display, 'id ');
    await press_keys(app.display, 'ctrl+v');
    await type_text(app.display, ' ok');
    await pad_is(app, 'id 42/43 ok', 'the typing round the paste');
    await undoes(
      app,
      ['id 42/43', 'the typing after the paste undone'],
      ['id ', 'the paste undone'],
      ['call Ana now', 'the typing over all of it undone'],
    );
  } finally {
    await clipboard.clear();
  }
});

runs_test('a task field undoes and redoes typing, and brings back a text once it was added', async (runs) => {
  const { app, window_id } = await started(runs);
  await enter(app, window_id, ADD);
  await type_text(app.display, 'buy');
  await sleep(STEP_PAUSE_MS);
  await type_text(app.display, ' milk');
  await press_keys(app.display, 'ctrl+z');
  await wait_until(async () => (await field_value(app, ADD)) === 'buy', { what: 'the second word undone' });
  await press_keys(app.display, 'ctrl+y');
  await wait_until(async () => (await field_value(app, ADD)) === 'buy milk', { what: 'the word redone' });
  await press_keys(app.display, 'Return');
  await view_when(app, (view) => view.tasks.some((task) => task.text === 'buy milk'), 'the task added');
  assert.equal(await field_value(app, ADD), '');
  await press_keys(app.display, 'ctrl+z');
  await wait_until(async () => (await field_value(app, ADD)) === 'buy milk', { what: 'the added text back in the field' });
  // What undo put back is the field's text for the window too: Return adds it again.
  await press_keys(app.display, 'Return');
  await view_when(app, (view) => view.tasks.filter((task) => task.text === 'buy milk').length === 2, 'the task added again');
});

runs_test('1 MB of text pasted into the scratchpad arrives whole, is saved and can be typed after', async (runs) => {
  const { app, window_id } = await started(runs);
  const line = (i) => `line ${String(i).padStart(6, '0')}: the quick brown fox jumps over the lazy dog.`;
  const lines = [];
  for (let i = 0, size = 0; size < 1024 * 1024; i++) {
    lines.push(line(i));
    size += lines[i].length + 1;
  }
  const text = lines.join('\n');
  assert.ok(text.length >= 1024 * 1024);
  const clipboard = new Clipboard(app.display);
  try {
    await clipboard.hold_text(text);
    await enter(app, window_id, SCRATCHPAD);
    await press_keys(app.display, 'ctrl+v');
    const saved = await saved_app_data(runs.dirs, (data) => data.scratchpad?.length >= text.length, 'the pasted text saved', 60000);
    assert.equal(saved.scratchpad, text);
    assert.equal((await read_view(app)).dialog, null, 'Ctrl+V in the editor opens no save dialog');

    // The end of the text is in sight with the caret after it, and a key typed there lands.
    await press_keys(app.display, 'ctrl+End');
    await type_text(app.display, '!');
    await wait_until(async () => read_app_data(runs.dirs)?.scratchpad === `${text}!`, {
      timeout_ms: 30000,
      what: 'the key typed after the paste to be saved',
    });
    const shown_last = await app.script(`const lines = document.querySelectorAll('${SCRATCHPAD} .cm-line');
      return lines[lines.length - 1].textContent;`);
    assert.equal(shown_last, `${lines[lines.length - 1]}!`);
  } finally {
    await clipboard.clear();
  }
});

runs_test('Ctrl+F in the scratchpad finds a word, Escape goes back to the text with it selected', async (runs) => {
  const { app, window_id } = await started(runs);
  await enter(app, window_id, SCRATCHPAD);
  await type_text(app.display, 'alpha beta\nalpha gamma\ndelta');
  await pad_is(app, 'alpha beta\nalpha gamma\ndelta', 'the typed text');
  await press_keys(app.display, 'ctrl+f');
  await wait_until(() => app.script('return document.activeElement?.getAttribute("aria-label") === "Find"'), {
    what: 'the focus in the search field',
  });
  await type_text(app.display, 'gamma');
  await press_keys(app.display, 'Return');
  await wait_until(
    () => app.script(`return document.querySelector('${SCRATCHPAD} .cm-searchMatch-selected')?.textContent === 'gamma'`),
    { what: 'the match selected' },
  );
  await press_keys(app.display, 'Escape');
  await wait_until(() => scratchpad_focused(app), { what: 'the focus back in the text' });
  assert.equal(await app.script('return document.querySelector(".cm-search")'), null, 'the search bar closed');
  await type_text(app.display, 'omega');
  await pad_is(app, 'alpha beta\nalpha omega\ndelta', 'the match replaced by what was typed');
});
