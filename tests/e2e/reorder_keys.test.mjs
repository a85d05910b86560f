// Moving tasks and holsters one place from the keyboard, with real X keys: Alt+Up and Alt+Down on
// the focused row, and the row's menu opened by its context-menu key or a right click. Each move
// is checked in the store file once written, and in what the page tells assistive technology:
// its polite status line and the focus, still on the moved row.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { wait_for_view } from './lib/page.mjs';
import { element_centre, move_to } from './lib/pointer.mjs';
import { sleep, wait_until } from './lib/processes.mjs';
import { runs_test, saved_app_data, tasks_of, write_app_data } from './lib/runs.mjs';
import { focus_window, press_keys } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';
import { run } from './lib/processes.mjs';

const names_of = (list) => list.map((entry) => entry.text ?? entry.name);

// What the page offers assistive technology after a move, in one list: its status line, the row
// holding the focus, and that row's advertised keys.
const ANNOUNCED = `
  const list = document.querySelector(arguments[0]);
  const at = document.activeElement;
  const row = at?.closest('.task-row, .holster-row');
  const keyed = at?.closest('[aria-keyshortcuts]');
  return {
    status: list.querySelector('[role="status"][aria-live="polite"]')?.textContent ?? null,
    focused: row?.querySelector('.task-row__text, .holster-name-text')?.textContent ?? null,
    keys: keyed?.getAttribute('aria-keyshortcuts') ?? null,
  };`;

const LISTS = {
  tasks: {
    list: '.task-list',
    seed: () => ({ tasks: tasks_of(['A', 'B', 'C', 'D'], ['D']) }),
    stored: (data) => names_of(data.tasks),
    // The check box is the row's first control; the keys go to whichever control has the focus.
    focus: `for (const row of document.querySelectorAll('.task-row'))
              if (row.querySelector('.task-row__text').textContent === arguments[0]) row.querySelector('.task-row__check').focus();`,
    row_selector: (name) => `.task-row[data-task-id="${'t' + 'ABCD'.indexOf(name)}"] .task-row__text`,
  },
  holsters: {
    list: '.holster-list',
    seed: (root) => {
      const holsters = ['One', 'Two', 'Three'].map((name, index) => {
        const folder = path.join(root, name.toLowerCase());
        mkdirSync(folder, { recursive: true });
        return { id: `h${index + 1}`, name, path: folder };
      });
      // A holster with its own naming: a move keeps every member it has.
      Object.assign(holsters[1], { imageFormat: 'jpeg', imageQuality: 80 });
      return { holsters, activeHolsterId: 'h2' };
    },
    stored: (data) => names_of(data.holsters),
    focus: `for (const row of document.querySelectorAll('.holster-row'))
              if (row.querySelector('.holster-name-text').textContent === arguments[0]) row.focus();`,
    row_selector: (name) => `.holster-row[data-holster-id="h${['One', 'Two', 'Three'].indexOf(name) + 1}"]`,
  },
};

// Each step: the keys, then the stored order and the words said. A press that cannot move (the
// first row up, an open task down onto the done one) comes before a real move, which shows it
// moved nothing.
const CASES = [
  {
    list: 'tasks',
    row: 'B',
    steps: [
      { keys: ['alt+Up'], stored: ['B', 'A', 'C', 'D'], said: 'Moved to position 1 of 4' },
      { keys: ['alt+Up', 'alt+Down'], stored: ['A', 'B', 'C', 'D'], said: 'Moved to position 2 of 4' },
      { keys: ['alt+Down'], stored: ['A', 'C', 'B', 'D'], said: 'Moved to position 3 of 4' },
      { keys: ['alt+Down', 'alt+Up'], stored: ['A', 'B', 'C', 'D'], said: 'Moved to position 2 of 4' },
    ],
  },
  {
    list: 'holsters',
    row: 'Three',
    steps: [
      { keys: ['alt+Down', 'alt+Up'], stored: ['One', 'Three', 'Two'], said: 'Moved to position 2 of 3' },
      { keys: ['alt+Up'], stored: ['Three', 'One', 'Two'], said: 'Moved to position 1 of 3' },
      // The row's menu from its context-menu key: Move up is unavailable at the top, so the
      // menu opens on Move down, which Return takes.
      { keys: ['shift+F10', 'Return'], stored: ['One', 'Three', 'Two'], said: 'Moved to position 2 of 3' },
    ],
  },
];

async function read_announced(app, list) {
  return app.script(ANNOUNCED, LISTS[list].list);
}

for (const { list, row, steps } of CASES) {
  runs_test(`Alt+Up and Alt+Down move a ${list === 'tasks' ? 'task' : 'holster'} and say where it went`, async (runs) => {
    const kind = LISTS[list];
    const seeded = kind.seed(runs.dirs.root);
    write_app_data(runs.dirs, seeded);
    const app = await runs.start();
    await wait_for_view(app);
    await focus_window(app.display, await find_window(app.display));
    await app.script(kind.focus, row);
    let before = names_of(seeded[list]);
    for (const { keys, stored, said } of steps) {
      for (const key of keys) await press_keys(app.display, key);
      const saved = await saved_app_data(
        runs.dirs,
        (data) => kind.stored(data).join() !== before.join(),
        `the order after ${keys.join(' ')} to be saved`,
      );
      assert.deepEqual(kind.stored(saved), stored, `stored after ${keys.join(' ')}`);
      const announced = await wait_until(
        async () => {
          const now = await read_announced(app, list);
          return now.status === said ? now : null;
        },
        { what: `"${said}" in the status line` },
      );
      assert.deepEqual(announced, { status: said, focused: row, keys: 'Alt+ArrowUp Alt+ArrowDown' }, `after ${keys.join(' ')}`);
      before = stored;
      if (list === 'holsters') {
        // The stored form is the one read: each holster whole, the active one still active.
        const by_id = Object.fromEntries(seeded.holsters.map((h) => [h.id, h]));
        assert.deepEqual(saved.holsters, saved.holsters.map((h) => by_id[h.id]));
        assert.equal(saved.activeHolsterId, 'h2');
      }
    }
  });
}

// A right click on a row opens its menu at the pointer, drawn over the panel; a click on an
// item moves the row.
runs_test('a right click on a task opens its menu, and Move down moves it', async (runs) => {
  write_app_data(runs.dirs, LISTS.tasks.seed());
  const app = await runs.start();
  await wait_for_view(app);
  const at = await element_centre(app, LISTS.tasks.row_selector('A'));
  await move_to(app.display, at.x, at.y);
  await sleep(50);
  const xdotool = (args) => run('xdotool', args, { env: { ...process.env, DISPLAY: app.display }, timeout_ms: 15000 });
  assert.equal((await xdotool(['click', '3'])).code, 0);
  const items = await wait_until(
    () =>
      app.script(`const menu = document.querySelector('[role="menu"]');
        return menu && [...menu.querySelectorAll('[role="menuitem"]')].map((item) => [item.textContent, item.getAttribute('aria-disabled') === 'true']);`),
    { what: 'the row menu' },
  );
  assert.deepEqual(items, [['Move up', true], ['Move down', false]]);
  // The item is where it is drawn: the press lands on it, not on the rows beneath.
  const item = await app.script(`const item = [...document.querySelectorAll('[role="menuitem"]')].find((i) => i.textContent === 'Move down');
    item.setAttribute('data-e2e', 'down');
    const r = item.getBoundingClientRect();
    return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === item;`);
  assert.equal(item, true, 'Move down is on top at its place');
  const down = await element_centre(app, '[data-e2e="down"]');
  await move_to(app.display, down.x, down.y);
  await sleep(50);
  assert.equal((await xdotool(['click', '1'])).code, 0);
  const saved = await saved_app_data(runs.dirs, (data) => data.tasks[0].text !== 'A', 'the moved task to be saved');
  assert.deepEqual(names_of(saved.tasks), ['B', 'A', 'C', 'D']);
  assert.equal(await app.script('return document.querySelector(\'[role="menu"]\')'), null, 'the menu closed');
  assert.equal((await read_announced(app, 'tasks')).status, 'Moved to position 2 of 4');
});
