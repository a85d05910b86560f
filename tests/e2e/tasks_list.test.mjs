// The task list in the running program: adding, ticking, editing and deleting through the page,
// and what reaches kelvarn.json once the debounced save has run.
import assert from 'node:assert/strict';
import { runs_test, saved_app_data, write_app_data, tasks_of } from './lib/runs.mjs';
import {
  Key,
  click,
  double_click,
  element,
  open_count_text,
  shown_tasks,
  shown_texts,
  type_into,
  wait_for_shown,
  wait_for_view,
} from './lib/page.mjs';
import { wait_until } from './lib/processes.mjs';

const ADD = '.task-add__input';
const EDIT = '.task-row__edit';
const SELECT_ALL = Key.chord(Key.CONTROL, 'a');

const row_selector = (text) => `.task-row[data-e2e="${text}"]`;

// Marks each row with its text so that the rows can be found by a CSS selector.
function mark_rows(app) {
  return app.script(`
    for (const row of document.querySelectorAll('.task-row')) {
      const text = row.querySelector('.task-row__text');
      if (text) row.setAttribute('data-e2e', text.textContent);
    }`);
}

async function on_row(app, text, part) {
  await mark_rows(app);
  return element(app, `${row_selector(text)} ${part}`);
}

const stored_texts = (data) => data.tasks.map((task) => task.text);
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

runs_test('tasks are added trimmed with Enter, and spaces alone add nothing', async (runs) => {
  const app = await runs.start();
  await wait_for_view(app);
  assert.equal(await open_count_text(app), '0 left');

  await type_into(app, ADD, '  write report  ', Key.ENTER);
  assert.deepEqual(await wait_for_shown(app, shown_texts, ['write report'], 'the new task'), ['write report']);
  assert.equal(await app.script(`return document.querySelector('${ADD}').value`), '', 'the field is cleared');

  await type_into(app, ADD, '   ', Key.ENTER);
  assert.equal(await app.script(`return document.querySelector('${ADD}').value`), '   ', 'spaces stay typed');
  assert.deepEqual(await shown_texts(app), ['write report'], 'nothing is added');
  await type_into(app, ADD, Key.ESCAPE);
  assert.equal(await app.script(`return document.querySelector('${ADD}').value`), '', 'Escape clears the field');

  await type_into(app, ADD, 'call Bo', Key.ENTER, 'tidy desk', Key.ENTER);
  assert.equal(await open_count_text(app), '3 left');

  const saved = await saved_app_data(runs.dirs, (data) => data.tasks.length === 3, 'three saved tasks');
  assert.deepEqual(stored_texts(saved), ['write report', 'call Bo', 'tidy desk']);
  for (const task of saved.tasks) {
    assert.match(task.id, /^[0-9a-z]{7}$/);
    assert.equal(task.done, false);
  }
  assert.equal(new Set(saved.tasks.map((task) => task.id)).size, 3, 'ids are distinct');
});

runs_test('ticking moves a task below the open ones and the count follows', async (runs) => {
  write_app_data(runs.dirs, { tasks: tasks_of(['A', 'B', 'C']) });
  const app = await runs.start();
  await wait_for_view(app);
  assert.equal(await open_count_text(app), '3 left');

  await (await on_row(app, 'A', '[role="checkbox"]')).click();
  const ticked = [
    { text: 'B', done: false },
    { text: 'C', done: false },
    { text: 'A', done: true },
  ];
  assert.deepEqual(await wait_for_shown(app, shown_tasks, ticked, 'A below B and C'), ticked);
  assert.equal(await open_count_text(app), '2 left');
  const saved = await saved_app_data(runs.dirs, (data) => data.tasks[0]?.done === true, 'A saved as done');
  assert.deepEqual(saved.tasks, [
    { id: 't0', text: 'A', done: true },
    { id: 't1', text: 'B', done: false },
    { id: 't2', text: 'C', done: false },
  ]);

  for (const text of ['B', 'C']) await (await on_row(app, text, '[role="checkbox"]')).click();
  assert.equal(await wait_for_shown(app, open_count_text, '0 left', 'no open task'), '0 left');

  await (await on_row(app, 'A', '[role="checkbox"]')).click();
  const unticked = ['A', 'B', 'C'];
  assert.deepEqual(await wait_for_shown(app, shown_texts, unticked, 'A back in its place'), unticked);
  assert.equal(await open_count_text(app), '1 left');
});

runs_test('a double click edits: Enter commits trimmed, Escape keeps, empty deletes', async (runs, t) => {
  write_app_data(runs.dirs, { tasks: tasks_of(['A', 'B', 'C', 'D'], ['D']) });
  const app = await runs.start();
  await wait_for_view(app);

  const cases = [
    { name: 'Enter commits the trimmed text', row: 'A', text: '  Alpha  ', end: Key.ENTER, want: ['Alpha', 'B', 'C', 'D'] },
    { name: 'Escape keeps the old text after typing', row: 'B', text: 'lost', end: Key.ESCAPE, want: ['Alpha', 'B', 'C', 'D'] },
    { name: 'an emptied text deletes the task', row: 'C', text: '', end: Key.ENTER, want: ['Alpha', 'B', 'D'] },
    { name: 'a done task can be edited too', row: 'D', text: 'Delta', end: Key.ENTER, want: ['Alpha', 'B', 'Delta'] },
  ];
  for (const { name, row, text, end, want } of cases) {
    await t.test(name, async () => {
      // On a loaded machine the two clicks may arrive too far apart to count as a double
      // click; a user would simply double-click again.
      const editing = () => app.script(`return document.activeElement?.matches('${EDIT}') === true`);
      for (let attempt = 1; attempt <= 3; attempt++) {
        await double_click(app, await on_row(app, row, '.task-row__text'));
        if (await wait_until(editing, { timeout_ms: 2000, what: 'editing' }).catch(() => false)) break;
      }
      assert.equal(await editing(), true, 'the edit field has the focus');
      assert.equal(await app.script(`return document.querySelector('${EDIT}').value`), row, 'it starts with the text');
      // One key sequence per call: a chord's release would otherwise hold into the typing.
      await type_into(app, EDIT, SELECT_ALL);
      await type_into(app, EDIT, Key.BACK_SPACE);
      if (text) await type_into(app, EDIT, text);
      await type_into(app, EDIT, end);
      assert.deepEqual(await wait_for_shown(app, shown_texts, want, name), want);
      assert.equal(await app.script(`return document.querySelector('${EDIT}')`), null, 'editing ended');
    });
  }
  const saved = await saved_app_data(runs.dirs, (data) => same(stored_texts(data), ['Alpha', 'B', 'Delta']));
  assert.deepEqual(saved.tasks, [
    { id: 't0', text: 'Alpha', done: false },
    { id: 't1', text: 'B', done: false },
    { id: 't3', text: 'Delta', done: true },
  ]);
});

runs_test('the delete button removes a task without asking', async (runs) => {
  write_app_data(runs.dirs, { tasks: tasks_of(['A', 'B', 'C']) });
  const app = await runs.start();
  await wait_for_view(app);
  // The button is drawn only under the pointer; hovering the row first is what a user does.
  await mark_rows(app);
  const row = await element(app, row_selector('B'));
  await app.session.actions({ async: true }).move({ origin: row }).perform();
  await click(app, `${row_selector('B')} .task-row__delete`);
  assert.deepEqual(await wait_for_shown(app, shown_texts, ['A', 'C'], 'B removed'), ['A', 'C']);
  const saved = await saved_app_data(runs.dirs, (data) => data.tasks.length === 2);
  assert.deepEqual(saved.tasks.map((task) => task.id), ['t0', 't2']);
});
