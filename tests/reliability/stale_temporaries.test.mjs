// Saves killed before their rename leave temporary files beside kelvarn.json and
// window_state.json; the next start removes them and nothing else, and the store stays whole.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { make_user_dirs } from '../e2e/lib/paths.mjs';
import { sleep, wait_until } from '../e2e/lib/processes.mjs';
import { launch } from '../e2e/lib/app.mjs';
import { pick, make_random, figure } from './lib/mode.mjs';
import { read_json_file, leftover_temporaries } from './lib/store_file.mjs';
import { NUMBERED_STATE_SCRIPT, whole_state } from './lib/numbered_state.mjs';

const TASKS = 10000;
const PAD = 1 << 20;
const random = make_random();

// One large state set once, then saved over and over: most of the loop's time is spent writing
// the file, so that a kill is likely to land between creating the temporary file and its rename.
// It lives under a key of its own: under the interface's key, every start after the first would
// lay out the 10,000 tasks and keep the page too busy to answer for many seconds.
const KEY = 'resaveLoop';
const RESAVE_LOOP_SCRIPT = `
  const [key, tasks, pad] = arguments;
  ${NUMBERED_STATE_SCRIPT}
  const invoke = window.__KELVARN_INTERNALS__.invoke;
  window.__rel_saved = 0;
  (async () => {
    const rid = await invoke('plugin:store|load', { path: 'kelvarn.json', options: { autoSave: false, defaults: {} } });
    await invoke('plugin:store|set', { rid, key, value: window.__rel_state(1, tasks, pad) });
    for (;;) {
      await invoke('plugin:store|save', { rid });
      window.__rel_saved += 1;
    }
  })();
  return true;`;

// Names that only look like the program's temporaries, and must survive its start.
const LOOKALIKES = ['.kelvarn.json.tmp-ABCDEFGH', '.kelvarn.json.tmp-abc', 'kelvarn.json.tmp-abcdefgh', '.notes.json.tmp-abcdefgh'];
const is_own_temporary = (name) => /^\.(kelvarn|window_state)\.json\.tmp-[0-9a-z]{8}$/.test(name);

async function kill_while_saving(dirs) {
  const app = await launch({ dirs });
  try {
    await app.script(RESAVE_LOOP_SCRIPT, KEY, TASKS, PAD);
    await wait_until(() => app.script('return window.__rel_saved >= 1'), {
      timeout_ms: 60000,
      what: 'a first save of the large state',
    });
    await sleep(random.between(0, 300));
    process.kill(app.pid, 'SIGKILL');
    await wait_until(() => app.wait_for_exit(100), { timeout_ms: 10000, what: 'the program to die' });
  } finally {
    await app.close();
  }
}

test(`temporary files of killed saves are gone after the next start (seed ${random.seed})`, async () => {
  const dirs = make_user_dirs();
  try {
    // Kill until a save has been caught before its rename, or give up on that and rely on the
    // planted files below.
    let kills = 0;
    while (kills < pick(6, 30) && leftover_temporaries(dirs.app_data).length === 0) {
      await kill_while_saving(dirs);
      kills += 1;
    }
    const left_by_kills = leftover_temporaries(dirs.app_data).filter(is_own_temporary);
    figure('kills until a save was caught mid-write', `${kills} (temporaries left: ${left_by_kills.length})`);
    const before = read_json_file(path.join(dirs.app_data, 'kelvarn.json'));
    assert.equal(before.state, 'parsed', `kelvarn.json after the kills: ${before.reason}`);

    // What a close killed while writing the geometry leaves, and what the store's would.
    mkdirSync(dirs.app_data, { recursive: true });
    for (const name of ['.window_state.json.tmp-k1ll3d00', '.kelvarn.json.tmp-k1ll3d00', ...LOOKALIKES]) {
      writeFileSync(path.join(dirs.app_data, name), '{"partial":');
    }

    const app = await launch({ dirs });
    try {
      // The page opens the store as it starts; loading it here makes sure it has.
      const rid = await app.invoke('plugin:store|load', { path: 'kelvarn.json', options: { autoSave: false } });
      assert.equal(rid.ok, true, rid.e);
      const names = readdirSync(dirs.app_data);
      assert.deepEqual(names.filter(is_own_temporary), [], 'no temporary file is left');
      for (const name of LOOKALIKES) assert.ok(names.includes(name), `${name} is kept`);
      const after = read_json_file(path.join(dirs.app_data, 'kelvarn.json'));
      assert.equal(after.state, 'parsed');
      assert.equal(whole_state(after.value, TASKS, PAD, KEY), null, 'one whole state');
      assert.equal(after.value[KEY].seq, before.value[KEY].seq, 'the start changed nothing');
    } finally {
      await app.close();
    }
  } finally {
    dirs.remove();
  }
});
