// Reordering tasks by drag and drop with the real X pointer: press on a row, move onto another,
// release. The order is taken from the stored list, not from what is shown.
import assert from 'node:assert/strict';
import { runs_test, saved_app_data, write_app_data, tasks_of } from './lib/runs.mjs';
import { shown_texts, wait_for_shown, wait_for_view } from './lib/page.mjs';
import { drag, element_centre } from './lib/pointer.mjs';

// Rows are found by their text; the press lands on the text, away from the check box.
async function text_centre(app, text) {
  await app.script(
    `for (const span of document.querySelectorAll('.task-row__text'))
       if (span.textContent === arguments[0]) span.setAttribute('data-e2e', arguments[0]);`,
    text,
  );
  return element_centre(app, `.task-row__text[data-e2e="${text}"]`);
}

const CASES = [
  { name: 'A onto C lands after C', from: 'A', onto: 'C', stored: ['A', 'B', 'C', 'D'], done: [], want: ['B', 'C', 'A', 'D'] },
  { name: 'D onto B lands before B', from: 'D', onto: 'B', stored: ['A', 'B', 'C', 'D'], done: [], want: ['A', 'D', 'B', 'C'] },
  { name: 'C onto A with B done', from: 'C', onto: 'A', stored: ['A', 'B', 'C'], done: ['B'], want: ['C', 'A', 'B'] },
];

for (const { name, from, onto, stored, done, want } of CASES) {
  runs_test(`dragging ${name}`, async (runs) => {
    write_app_data(runs.dirs, { tasks: tasks_of(stored, done) });
    const app = await runs.start();
    await wait_for_view(app);
    const target = await text_centre(app, onto);
    const target_shows_drag = () =>
      app.script(`return document.querySelector('.task-row__text[data-e2e="${onto}"]')?.closest('.is-drag-over') != null`);
    await drag(app.display, await text_centre(app, from), target, { steps: 16, pause_ms: 30, until: target_shows_drag });
    const saved = await saved_app_data(
      runs.dirs,
      (data) => data.tasks.map((task) => task.text).join() !== stored.join(),
      'the moved order to be saved',
    );
    assert.deepEqual(saved.tasks.map((task) => task.text), want);
    // Shown: open tasks in stored order, then the done ones.
    const shown = [...want.filter((text) => !done.includes(text)), ...want.filter((text) => done.includes(text))];
    assert.deepEqual(await wait_for_shown(app, shown_texts, shown, 'the new order'), shown);
    assert.equal(await app.script('return document.querySelector(".is-drag-over")'), null, 'no row stays highlighted');
  });
}

runs_test('dragging a task onto itself moves nothing', async (runs) => {
  write_app_data(runs.dirs, { tasks: tasks_of(['A', 'B', 'C']) });
  const app = await runs.start();
  await wait_for_view(app);
  const at = await text_centre(app, 'B');
  await drag(app.display, at, { x: at.x + 40, y: at.y + 2 }, { steps: 10, pause_ms: 30 });
  assert.deepEqual(await shown_texts(app), ['A', 'B', 'C']);
  assert.equal(await app.script('return document.querySelector(".is-drag-over")'), null, 'no row stays highlighted');
});
