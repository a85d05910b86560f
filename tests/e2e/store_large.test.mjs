// A large store: one holding a great many values loads, the panel goes on answering, and the
// next save keeps every value. The host hands the page each answer as its JSON text; built into
// the engine's values in the host, the state was taken apart again value by value on its way to
// the page, and held the host's main loop far longer than any call may wait.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { home_test, store_path } from './lib/home_runs.mjs';
import { write_app_data } from './lib/runs.mjs';
import { add_task, view_when } from './lib/main_view.mjs';
import { click, element } from './lib/user_input.mjs';
import { wait_until } from './lib/processes.mjs';

// About 60 MB in the store's form, in values the page keeps but does not show.
const VALUES = 1_500_000;

home_test('a store of a million and a half values loads, the panel answers, and a save keeps them', async (home) => {
  const kept = Array.from({ length: VALUES }, (_, n) => ({ n }));
  write_app_data(home.dirs, { tasks: [], extra: kept });
  const app = await home.start();
  await view_when(app, (view) => view.loaded && view.tasks.length === 0, 'the main view over the large store', 60000);
  assert.deepEqual(await app.invoke('plugin:window|inner_size'), { ok: true, v: { width: 280, height: 1080 } });

  await add_task(app, 'after the large load');
  await click(await element(app, '.title-bar__close'));
  assert.equal(await app.wait_for_exit(60000), true, 'the program ended');
  const saved = await wait_until(() => JSON.parse(readFileSync(store_path(home.dirs), 'utf8')).appData, {
    what: 'the saved state',
  });
  assert.deepEqual(saved.tasks.map((task) => task.text), ['after the large load']);
  assert.equal(saved.extra.length, VALUES);
  assert.deepEqual(saved.extra.at(-1), { n: VALUES - 1 });
});

// Parsing the argument of a change to a big store, and writing the store out, take seconds: on
// the host's main loop they held every other call back until they were done. The page's calls
// start in this order; the window's answer comes first while the store is still at work.
const STORE_THEN_WINDOW = `
  const [operation, values] = arguments;
  const { invoke } = window.__KELVARN_INTERNALS__;
  const rid = await invoke('plugin:store|load', { path: 'kelvarn.json' });
  const value = { extra: Array.from({ length: values }, (_, n) => ({ n })) };
  if (operation === 'save') await invoke('plugin:store|set', { rid, key: 'probe', value });
  const answered = [];
  const store_call = invoke('plugin:store|' + operation, operation === 'set' ? { rid, key: 'probe', value } : { rid });
  const window_call = invoke('plugin:window|inner_size', {});
  await Promise.all([
    store_call.then(() => answered.push(operation)),
    window_call.then(() => answered.push('window')),
  ]);
  return answered;`;

for (const operation of ['set', 'save']) {
  home_test(`a window call is answered while the store's ${operation} of a big state goes on`, async (home) => {
    const app = await home.start();
    await view_when(app, (view) => view.loaded, 'the main view');
    const answered = await app.script(`return (async () => {${STORE_THEN_WINDOW}})(...arguments)`, operation, VALUES);
    assert.deepEqual(answered, ['window', operation]);
    if (operation === 'save') {
      const saved = JSON.parse(readFileSync(store_path(home.dirs), 'utf8'));
      assert.equal(saved.probe.extra.length, VALUES);
    }
  });
}
