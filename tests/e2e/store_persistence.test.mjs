// The interface state in kelvarn.json across program runs: when the file is written, its exact
// form, what a partial, damaged or extended file gives, changes made just before closing, and
// everything a user set up coming back after a restart.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, watch, writeFileSync } from 'node:fs';
import path from 'node:path';
import { home_test, store_path } from './lib/home_runs.mjs';
import { sleep, wait_until } from './lib/processes.mjs';
import { find_window, request_close } from './lib/x11.mjs';
import { click, element, focus_window, pick_folder, press_keys, type_text, click_button } from './lib/user_input.mjs';
import { add_task, read_view, view_when } from './lib/main_view.mjs';

const SAVE_DEBOUNCE_MS = 800;

const DEFAULT_VIEW = {
  holsters: [],
  tasks: [],
  scratchpad: '',
  font_size: '13px',
  hint: null,
};

const pick_view = (view) => ({
  holsters: view.holsters,
  tasks: view.tasks,
  scratchpad: view.scratchpad,
  font_size: view.font_size,
  hint: view.hint,
});

function write_store_text(dirs, bytes) {
  mkdirSync(dirs.app_data, { recursive: true, mode: 0o700 });
  writeFileSync(store_path(dirs), bytes, { mode: 0o600 });
}

const stored = (dirs) => JSON.parse(readFileSync(store_path(dirs), 'utf8'));

async function type_in_scratchpad(app, text) {
  await click(await element(app, '.scratchpad-text'));
  await focus_window(app.display, await find_window(app.display));
  await type_text(app.display, text);
  await view_when(app, (view) => view.scratchpad.endsWith(text), 'the typed scratchpad text');
}

// Resolves with the time at which `name` first appears in `folder`, watched from now on, or with
// null when it has not appeared within `timeout_ms`.
function first_appearance(folder, name, timeout_ms = 15000) {
  return new Promise((resolve) => {
    const finish = (value) => {
      watcher.close();
      clearTimeout(timer);
      resolve(value);
    };
    const watcher = watch(folder, (_, changed) => {
      if (changed === name && existsSync(path.join(folder, name))) finish(Date.now());
    });
    const timer = setTimeout(() => finish(null), timeout_ms);
  });
}

home_test('a first run shows the defaults and writes the file only after the first change', async (home) => {
  const app = await home.start();
  const view = await view_when(app, (v) => v.loaded, 'the main view');
  assert.deepEqual(pick_view(view), DEFAULT_VIEW);
  // Loading by itself writes nothing, also a while later.
  await sleep(SAVE_DEBOUNCE_MS * 2);
  assert.equal(existsSync(home.dirs.app_data), false, 'no application-data folder before a change');

  await click(await element(app, '.task-add__input'));
  await focus_window(app.display, await find_window(app.display));
  await type_text(app.display, 'water the plants');
  // The folder is watched from its parent, which exists; the file from the folder once made.
  const folder_made = first_appearance(home.dirs.data, 'com.kelvarn.app');
  const changed_at = Date.now();
  await press_keys(app.display, 'Return');
  const made_at = await folder_made;
  assert.notEqual(made_at, null, 'the application-data folder was made');
  const file = await wait_until(() => existsSync(store_path(home.dirs)) && store_path(home.dirs), {
    what: 'kelvarn.json',
  });
  // Only a lower bound: the save waits for the debounce, however slow the machine is.
  assert.ok(made_at - changed_at >= SAVE_DEBOUNCE_MS - 50, `written ${made_at - changed_at} ms after the change`);
  assert.equal(statSync(file).mode & 0o777, 0o600, 'the file is readable by its owner only');
  const data = stored(home.dirs).appData;
  assert.deepEqual(
    data.tasks.map((task) => [task.text, task.done]),
    [['water the plants', false]],
  );
  assert.deepEqual(readdirSync(home.dirs.app_data).filter((name) => name.startsWith('kelvarn')), ['kelvarn.json']);
});

// A compact file with members in another order, an unknown member and an unknown top-level
// member; the next save writes them all back in the fixed form.
const SEEDED = {
  other: { kept: [true, null] },
  appData: {
    tasks: [{ text: 'pay rent', id: 't1', done: false }],
    fontSize: 15,
    extra: { z: 1, a: [], b: {} },
    scratchpad: 'line\n\t"quoted" \\ é 👋 \u0001 end',
    holsters: [],
    sectionHeights: [33.6046511627907, 41.3953488372093, 25],
    activeHolsterId: null,
  },
};

// The two top-level members as written; their order in the file is not fixed.
const APP_DATA_AFTER_TICK = `  "appData": {
    "activeHolsterId": null,
    "extra": {
      "a": [],
      "b": {},
      "z": 1
    },
    "fontSize": 15,
    "holsters": [],
    "scratchpad": "line\\n\\t\\"quoted\\" \\\\ é 👋 \\u0001 end",
    "sectionHeights": [
      33.6046511627907,
      41.3953488372093,
      25
    ],
    "tasks": [
      {
        "done": true,
        "id": "t1",
        "text": "pay rent"
      }
    ]
  }`;
const OTHER = `  "other": {
    "kept": [
      true,
      null
    ]
  }`;

home_test('the file is written back in its fixed form, unknown members included', async (home) => {
  // Whole numbers written with a fraction or an exponent come back without them.
  const compact = JSON.stringify(SEEDED);
  write_store_text(home.dirs, compact.replace('"fontSize":15', '"fontSize":15.0').replace(',25]', ',2.5e1]'));
  const app = await home.start();
  // The text size is applied just after the first full render.
  const view = await view_when(app, (v) => v.tasks.length === 1 && v.font_size === '15px', 'the stored state');
  assert.equal(view.scratchpad, SEEDED.appData.scratchpad);
  await click(await element(app, '.task-row__check'));
  const text = await wait_until(
    () => {
      const now = readFileSync(store_path(home.dirs), 'utf8');
      return now.includes('"done": true') && now;
    },
    { what: 'the save after ticking the task' },
  );
  const forms = [`{\n${APP_DATA_AFTER_TICK},\n${OTHER}\n}`, `{\n${OTHER},\n${APP_DATA_AFTER_TICK}\n}`];
  assert.ok(forms.includes(text), `written as:\n${text}\nexpected:\n${forms[0]}`);
});

home_test('a file holding only tasks shows them over the defaults', async (home) => {
  write_store_text(home.dirs, JSON.stringify({ appData: { tasks: [{ id: 'a1', text: 'only me', done: true }] } }));
  const app = await home.start();
  const view = await view_when(app, (v) => v.tasks.length === 1, 'the stored task');
  assert.deepEqual(pick_view(view), { ...DEFAULT_VIEW, tasks: [{ text: 'only me', done: true }] });
  await add_task(app, 'second');
  const data = await wait_until(
    () => {
      const now = stored(home.dirs).appData;
      return now.tasks.length === 2 && now;
    },
    { what: 'the save with the second task' },
  );
  assert.deepEqual(
    { ...data, tasks: data.tasks.map((task) => task.text) },
    {
      activeHolsterId: null,
      fontSize: 13,
      holsters: [],
      scratchpad: '',
      sectionHeights: [25, 50, 25],
      tasks: ['only me', 'second'],
    },
  );
});

const DAMAGED = [
  { name: 'a cut-off file', bytes: Buffer.from('{"appData": {"tasks": [') },
  { name: 'bytes that are no text', bytes: Buffer.from([0xff, 0xfe, 0x00, 0x7b, 0x22, 0xc3]) },
];

for (const { name, bytes } of DAMAGED) {
  home_test(`${name} gives the defaults, is kept aside, and the next save writes a valid file`, async (home) => {
    write_store_text(home.dirs, bytes);
    const app = await home.start();
    const view = await view_when(app, (v) => v.loaded, 'the main view');
    assert.deepEqual(pick_view(view), DEFAULT_VIEW);
    await add_task(app, 'fresh start');
    await wait_until(
      () => {
        try {
          return stored(home.dirs).appData.tasks.length === 1;
        } catch {
          return false;
        }
      },
      { what: 'a valid kelvarn.json with the new task' },
    );
    const kept = readdirSync(home.dirs.app_data).filter((file) => file.startsWith('kelvarn.json.corrupt-'));
    assert.equal(kept.length, 1, `one kept copy among ${readdirSync(home.dirs.app_data)}`);
    assert.match(kept[0], /^kelvarn\.json\.corrupt-\d+/);
    const copy = path.join(home.dirs.app_data, kept[0]);
    assert.ok(readFileSync(copy).equals(bytes), 'the damaged bytes are kept as they were');
    assert.equal(statSync(copy).mode & 0o777, 0o600);
  });
}

home_test('a repaired state is kept in a file beside the store, never inside it', async (home) => {
  const damaged = {
    tasks: [
      { id: 't1', text: 'keep me', done: false },
      { id: 't2', text: 42, done: false },
    ],
  };
  // What an earlier version kept inside the file after its own repair.
  const kept_inside = { scratchpad: 'an old secret', tasks: 'not a list' };
  write_store_text(home.dirs, JSON.stringify({ appData: damaged, appDataBeforeRepair: kept_inside }, null, 2));
  const app = await home.start();
  await view_when(app, (view) => view.loaded && view.tasks.length === 1, 'the repaired task list');
  await add_task(app, 'new');
  const saved = await wait_until(() => {
    try {
      const content = stored(home.dirs);
      return content.appData.tasks.some((task) => task.text === 'new') ? content : null;
    } catch {
      return null;
    }
  });
  assert.deepEqual(Object.keys(saved), ['appData']);
  assert.deepEqual(
    saved.appData.tasks.map((task) => task.text),
    ['keep me', 'new'],
  );
  const names = readdirSync(home.dirs.app_data).filter((name) => name.startsWith('kelvarn.json.before-repair-'));
  const copies = names.map((name) => {
    const file = path.join(home.dirs.app_data, name);
    assert.equal(statSync(file).mode & 0o777, 0o600, name);
    return JSON.parse(readFileSync(file, 'utf8'));
  });
  const by_key = (copy) => Object.keys(copy)[0];
  copies.sort((a, b) => by_key(a).localeCompare(by_key(b)));
  assert.deepEqual(copies, [{ appData: damaged }, { appDataBeforeRepair: kept_inside }]);
});

// Both ways of closing, each right after a change that the debounce has not saved yet.
const CLOSES = [
  { how: 'the close button', close: async (app) => click(await element(app, '.title-bar__close')) },
  {
    how: 'the window manager close request',
    close: async (app) => request_close(app.display, await find_window(app.display)),
  },
];

home_test('what a user set up comes back after a restart, also when closed right after a change', async (home, t) => {
  const folder = path.join(home.dirs.root, 'Desk');
  mkdirSync(folder);
  let app = await home.start();
  await view_when(app, (v) => v.loaded, 'the main view');
  await add_task(app, 'call the bank');
  await click_button(app, '+ Add holster');
  await click_button(app, '📂 Link existing folder');
  await pick_folder(app.display, folder);
  await view_when(app, (v) => v.holsters.length === 1, 'the linked holster');
  let expected_scratchpad = '';

  for (const [round, { how, close }] of CLOSES.entries()) {
    await t.test(`a change just before ${how} is in the file and shown after the restart`, async () => {
      const typed = round === 0 ? '  first words\nsecond line ' : ' and more';
      await type_in_scratchpad(app, typed);
      expected_scratchpad += typed;
      await close(app);
      assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
      assert.equal(stored(home.dirs).appData.scratchpad, expected_scratchpad);

      app = await home.start();
      const view = await view_when(app, (v) => v.holsters.length === 1, 'the restored view');
      assert.deepEqual(pick_view(view), {
        holsters: [{ name: 'Desk', path: folder, active: true, missing: false, note: null, icon: '📁' }],
        tasks: [{ text: 'call the bank', done: false }],
        scratchpad: expected_scratchpad,
        font_size: '13px',
        hint: 'Ctrl+V to paste image',
      });
      assert.equal(statSync(store_path(home.dirs)).mode & 0o777, 0o600);
    });
  }
  // The last run is left to the test's own clean-up.
  assert.ok((await read_view(app)).loaded);
});
