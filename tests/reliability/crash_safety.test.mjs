// Killed at any moment, the program leaves its files whole: the store and the geometry file hold
// either what was there before a save or all of what it wrote, never a short or mixed text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { start, sleep, wait_until, wait_for_exit } from '../e2e/lib/processes.mjs';
import { program_test } from './lib/app_run.mjs';
import { find_window, request_close } from '../e2e/lib/x11.mjs';
import { LONG, pick, make_random, figure } from './lib/mode.mjs';
import { store_save_loop } from './lib/tools.mjs';
import { read_json_file, leftover_temporaries } from './lib/store_file.mjs';
import { SAVE_LOOP_SCRIPT, whole_state } from './lib/page_store.mjs';

const TASKS = 10000;
const PAD = 1 << 20;
const random = make_random();

// The numbers the loop announced: the last one it began to save and the last one it finished.
function progress(output) {
  let saving = 0;
  let saved = 0;
  for (const line of output.split('\n')) {
    const match = /^(saving|saved) (\d+)$/.exec(line);
    if (match) {
      if (match[1] === 'saving') saving = Number(match[2]);
      else saved = Number(match[2]);
    }
  }
  return { saving, saved };
}

test(`a store killed while saving keeps a whole state (${pick(20, 1000)} kills, seed ${random.seed})`, async () => {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-reliability-kill-'));
  try {
    const tool = store_save_loop();
    const kills = pick(20, 1000);
    let confirmed = null;  // the last state known to be on disk in full
    let in_flight_kills = 0;
    for (let kill = 0; kill < kills; ++kill) {
      const child = start(tool, [folder, String(TASKS), String(PAD)]);
      await wait_until(() => /saving \d+/.test(child.output) || child.exitCode !== null, {
        timeout_ms: 30000,
        what: 'the save loop to begin a save',
      });
      // Anywhere from the first write to a few saves later.
      await sleep(random.between(0, 250));
      child.kill('SIGKILL');
      await wait_for_exit(child, 10000);
      const { saving, saved } = progress(child.output);
      assert.doesNotMatch(child.output, /^failed/m, 'no save failed');
      const allowed = new Set([saving, saved > 0 ? saved : confirmed]);
      const file = read_json_file(path.join(folder, 'kelvarn.json'));
      if (file.state === 'missing') {
        assert.equal(saved === 0 && confirmed === null, true, `kill ${kill}: the file vanished after a save`);
        continue;
      }
      assert.equal(file.state, 'parsed', `kill ${kill}: kelvarn.json is damaged (${file.reason}, ${file.bytes} bytes)`);
      assert.equal(whole_state(file.value, TASKS, PAD), null, `kill ${kill}: not one whole state`);
      const seq = file.value.appData.seq;
      assert.ok(allowed.has(seq), `kill ${kill}: state ${seq}, expected one of ${[...allowed]}`);
      if (seq === saving && saving !== saved) in_flight_kills += 1;
      confirmed = seq;
    }
    figure('store save-loop kills', kills);
    figure('kills that landed after the rename but before "saved"', in_flight_kills);
    figure('temporary files left behind by killed saves', leftover_temporaries(folder).length);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// A few kills of the real program while its page saves a large state through the bridge.
for (let run = 0; run < pick(2, 20); ++run) {
  program_test(`the program killed while saving keeps a whole kelvarn.json (run ${run + 1})`, async (app) => {
    const file = path.join(app.dirs.app_data, 'kelvarn.json');
    await app.script(SAVE_LOOP_SCRIPT, TASKS, PAD);
    await wait_until(() => app.script('return window.__rel_saved >= 1'), {
      timeout_ms: 60000,
      what: 'a first save of the large state',
    });
    await sleep(random.between(0, 1500));
    const saved_before = await app.script('return window.__rel_saved');
    process.kill(app.pid, 'SIGKILL');
    await wait_until(() => app.wait_for_exit(100), { timeout_ms: 10000, what: 'the program to die' });
    const read = read_json_file(file);
    assert.equal(read.state, 'parsed', `kelvarn.json is damaged (${read.reason}, ${read.bytes} bytes)`);
    assert.equal(whole_state(read.value, TASKS, PAD), null, 'one whole state');
    // Saves may have finished between the last look and the kill, never gone back.
    assert.ok(read.value.appData.seq >= saved_before, `state ${read.value.appData.seq} < ${saved_before}`);
  });
}

// The geometry file around a close: killed just before, during or after it is written.
for (let run = 0; run < pick(3, 20); ++run) {
  program_test(`window_state.json is old or whole when the program dies around a close (run ${run + 1})`, async (app) => {
    const file = path.join(app.dirs.app_data, 'window_state.json');
    const id = await find_window(app.display);
    await request_close(app.display, id);
    await sleep(random.between(0, 400));
    try {
      process.kill(app.pid, 'SIGKILL');
    } catch {
      // it had already exited
    }
    await wait_until(() => app.wait_for_exit(100), { timeout_ms: 10000, what: 'the program to end' });
    const read = read_json_file(file);
    if (read.state === 'missing') return;
    assert.equal(read.state, 'parsed', `window_state.json is damaged (${read.reason})`);
    assert.deepEqual(Object.keys(read.value), ['x', 'y', 'width', 'height']);
    for (const value of Object.values(read.value)) assert.equal(typeof value, 'number');
  });
}

if (LONG) figure('mode', 'long');
