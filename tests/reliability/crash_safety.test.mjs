// Killed at any moment, the program leaves its files whole: the store and the geometry file hold
// either what was there before a save or all of what it wrote, never a short or mixed text.
import assert from 'node:assert/strict';
import { test, after } from 'node:test';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { start, sleep, wait_until, wait_for_exit, is_alive } from '../e2e/lib/processes.mjs';
import { release_display } from '../e2e/lib/display.mjs';
import { within } from '../e2e/lib/webdriver.mjs';
import { RunSeries } from './lib/app_run.mjs';
import { find_window, request_close } from '../e2e/lib/x11.mjs';
import { LONG, pick, make_random, figure } from './lib/mode.mjs';
import { store_save_loop } from './lib/tools.mjs';
import { read_json_file, leftover_temporaries } from './lib/store_file.mjs';
import { numbered_state, whole_state, SAVE_ONCE_SCRIPT } from './lib/numbered_state.mjs';

const TASKS = 10000;
const PAD = 1 << 20;
const random = make_random();
const seconds_since = (started) => ((Date.now() - started) / 1000).toFixed(0);

after(() => release_display());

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
  const started = Date.now();
  try {
    const tool = store_save_loop();
    const kills = pick(20, 1000);
    let confirmed = null; // the last state known to be on disk in full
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
    figure('store save-loop kills', `${kills} in ${seconds_since(started)} s`);
    figure('kills that landed after the rename but before "saved"', in_flight_kills);
    figure('temporary files left behind by killed saves', leftover_temporaries(folder).length);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// Kills the program and waits until it is gone, so that nothing of it can still write.
async function kill_program(app) {
  try {
    process.kill(app.pid, 'SIGKILL');
  } catch {
    // it had already exited
  }
  await wait_until(() => !is_alive(app.pid), { timeout_ms: 10000, what: 'the program to die' });
}

// Which of the expected values a store file holds under `key`, or a reason why it is none.
function store_outcome(file, key, expected) {
  const read = read_json_file(file);
  if (read.state !== 'parsed') return { reason: `kelvarn.json is ${read.state} (${read.reason}, ${read.bytes} bytes)` };
  const extra = Object.keys(read.value).filter((name) => name !== key && name !== 'appData');
  if (extra.length > 0) return { reason: `unexpected members ${extra}` };
  for (const [name, value] of Object.entries(expected)) {
    if (isDeepStrictEqual(read.value[key], value)) return { outcome: name };
  }
  return { reason: `neither ${Object.keys(expected).join(' nor ')}: ${JSON.stringify(read.value[key]).slice(0, 120)}` };
}

const LOOP_KEY = 'killLoop';

// The program starts on the large state its last run left, saves the next one through the
// bridge and is killed at a random moment of that save. The state lives under a key of its own:
// the interface then shows its defaults instead of laying out 10,000 tasks on every start (that
// costs 15 s a start here and is covered below), while the store reads, holds and writes the
// whole large file exactly as it would for the interface's own key.
test(`the program killed while saving a large state keeps it whole (${pick(6, 1000)} kills, seed ${random.seed})`, async () => {
  const kills = pick(6, 1000);
  const series = await RunSeries.open();
  const file = path.join(series.dirs.app_data, 'kelvarn.json');
  const started = Date.now();
  const counts = { before: 0, after: 0 };
  const windows = [];
  let seq = 0;
  let window_ms = 0;
  try {
    mkdirSync(series.dirs.app_data, { recursive: true, mode: 0o700 });
    writeFileSync(file, JSON.stringify({ [LOOP_KEY]: numbered_state(0, TASKS, PAD) }, null, 2), { mode: 0o600 });
    for (let kill = 0; kill < kills; ++kill) {
      // Now and then a save that is not killed measures how long a save takes on this machine.
      const calibrate = kill % 50 === 0;
      await series.run(async (app) => {
        await within(app.session.executeAsyncScript(SAVE_ONCE_SCRIPT, LOOP_KEY, seq + 1, TASKS, PAD), 30000, 'the save to begin');
        if (calibrate) {
          windows.push(await app.script('return window.__rel_save'));
          window_ms = Math.max(...windows.slice(-3));
        } else {
          await sleep(random.between(0, window_ms * 1.25));
        }
        await kill_program(app);
      });
      const expected = { before: numbered_state(seq, TASKS, PAD), after: numbered_state(seq + 1, TASKS, PAD) };
      const { outcome, reason } = store_outcome(file, LOOP_KEY, expected);
      assert.equal(reason, undefined, `kill ${kill} (state ${seq} to ${seq + 1}): ${reason}`);
      if (calibrate) assert.equal(outcome, 'after', 'a save that was waited for is on disk');
      else counts[outcome] += 1;
      if (outcome === 'after') seq += 1;
      if (LONG && kill % 50 === 49) console.log(`# ${kill + 1} kills, ${seconds_since(started)} s, ${JSON.stringify(counts)}`);
    }
    figure('program kills while saving', `${counts.before + counts.after} random + ${windows.length} after a measured save, in ${seconds_since(started)} s`);
    figure('program kills: state before the save', counts.before);
    figure('program kills: state after the save', counts.after);
    figure('program kills: short, empty or mixed files', 0);
    figure('measured save windows (ms)', windows.map(Math.round).join(' '));
    figure('temporary files left behind', leftover_temporaries(series.dirs.app_data).length);
  } finally {
    await series.close();
  }
});

// The interface's own path: the program starts with 10,000 tasks and a 1 MB scratchpad, a burst of
// ticks goes through the task list, and the program is killed at a random moment around the
// debounced save: the file holds the state before the burst or the whole state after it.
test(`the program killed around the interface's save keeps kelvarn.json before or after it (${pick(1, 10)} kills)`, async () => {
  const kills = pick(1, 10);
  const series = await RunSeries.open();
  const file = path.join(series.dirs.app_data, 'kelvarn.json');
  const before = {
    activeHolsterId: null,
    fontSize: 13,
    holsters: [],
    scratchpad: 'x'.repeat(PAD),
    sectionHeights: [25, 50, 25],
    tasks: Array.from({ length: TASKS }, (_, i) => ({ done: false, id: `t${i}`, text: `task ${i}` })),
  };
  const text = JSON.stringify({ appData: before }, null, 2);
  const counts = { before: 0, after: 0 };
  let window_ms = 0;
  try {
    mkdirSync(series.dirs.app_data, { recursive: true, mode: 0o700 });
    for (let kill = -1; kill < kills; ++kill) {
      writeFileSync(file, text, { mode: 0o600 });
      const ticked = await series.run(async (app) => {
        await wait_until(() => app.script('return document.querySelector(".task-row__check") !== null'), {
          timeout_ms: 120000,
          what: 'the 10,000 tasks to show',
        });
        // Three ticks, one after the other, as a user clicking down the list.
        const labels = await app.script(
          `const labels = [...document.querySelectorAll('.task-row__check')].slice(0, 3).map((b) => b.getAttribute('aria-label'));
           for (const label of labels) document.querySelector('.task-row__check[aria-label="' + label + '"]').click();
           return labels;`,
        );
        const burst_end = Date.now();
        if (kill < 0) {
          // The first run measures the time from the burst to the file being replaced.
          await wait_until(() => readFileSync(file, 'utf8') !== text, {
            timeout_ms: 30000,
            interval_ms: 20,
            what: 'the debounced save',
          });
          window_ms = Date.now() - burst_end;
        } else {
          await sleep(random.between(0, window_ms * 1.25));
        }
        await kill_program(app);
        return labels;
      });
      const after_burst = { ...before, tasks: before.tasks.map((task) => (ticked.includes(task.text) ? { ...task, done: true } : task)) };
      const { outcome, reason } = store_outcome(file, 'appData', { before, after: after_burst });
      assert.equal(reason, undefined, `kill ${kill}: ${reason}`);
      if (kill < 0) assert.equal(outcome, 'after', 'the measured save is on disk');
      else counts[outcome] += 1;
    }
    figure('interface-path kills', `${kills} around a save window of ${window_ms} ms`);
    figure('interface-path kills: before / after', `${counts.before} / ${counts.after}`);
  } finally {
    await series.close();
  }
});

// The geometry file around a close: killed just before, during or after it is written. The runs
// share their folders, so most start from the file an earlier run left.
test(`window_state.json is old or whole when the program dies around a close (${pick(3, 100)} kills)`, async () => {
  const kills = pick(3, 100);
  const series = await RunSeries.open();
  const file = path.join(series.dirs.app_data, 'window_state.json');
  const started = Date.now();
  let present = 0;
  try {
    for (let kill = 0; kill < kills; ++kill) {
      await series.run(async (app) => {
        const id = await find_window(app.display);
        await request_close(app.display, id);
        await sleep(random.between(0, 400));
        await kill_program(app);
      });
      const read = read_json_file(file);
      if (read.state === 'missing') continue;
      present += 1;
      assert.equal(read.state, 'parsed', `kill ${kill}: window_state.json is damaged (${read.reason})`);
      assert.deepEqual(Object.keys(read.value), ['x', 'y', 'width', 'height']);
      for (const value of Object.values(read.value)) assert.equal(typeof value, 'number');
    }
    figure('geometry kills around a close', `${kills} in ${seconds_since(started)} s, file whole after ${present}, absent after ${kills - present}`);
  } finally {
    await series.close();
  }
});

if (LONG) figure('mode', 'long');
