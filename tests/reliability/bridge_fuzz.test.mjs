// Hostile calls over the bridge, all in one program run: the program keeps running, every call
// settles once with the right kind of text, and nothing is written outside the given folder.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { is_alive } from '../e2e/lib/processes.mjs';
import { within } from '../e2e/lib/webdriver.mjs';
import { program_test } from './lib/app_run.mjs';
import { pick, make_random, figure } from './lib/mode.mjs';
import { BRIDGE_FUZZ_SCRIPT } from './lib/bridge_fuzz.mjs';
import { snapshot_tree, new_paths } from './lib/store_file.mjs';

const random = make_random();

program_test(`random bridge calls are answered and confined (seed ${random.seed})`, async (app) => {
  const folder = path.join(app.dirs.root, 'holster');
  mkdirSync(folder);
  const watched = [os.tmpdir(), app.dirs.root, app.dirs.home];
  const before = new Map(watched.map((root) => [root, snapshot_tree(root)]));
  const calls = Number(process.env.RELIABILITY_BRIDGE_CALLS ?? pick(3000, 30000));
  const limit_ms = pick(10, 60) * 60 * 1000;
  // The driver's own bound on a script (30 s by default) is too short for a loaded machine.
  await app.session.manage().setTimeouts({ script: limit_ms });
  const started = Date.now();
  const result = await within(app.session.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     (async function () { ${BRIDGE_FUZZ_SCRIPT} }).apply(null, arguments).then(done, (e) => done({ error: String(e) }));`,
    random.seed,
    calls,
    folder,
    Number(process.env.RELIABILITY_HUGE_EVERY ?? pick(1000, 3000)),
  ), limit_ms, 'the bridge fuzzer').catch((error) => {
    throw new Error(`${error.message}; program alive: ${is_alive(app.pid)}\n${app.output().slice(-3000)}`);
  });
  figure('bridge fuzz calls', `${calls} in ${Math.round((Date.now() - started) / 1000)} s, ${result.huge} of 20 MB`);
  assert.equal(result.error, undefined, result.error);
  assert.equal(is_alive(app.pid), true, 'the program still runs');
  assert.equal(result.settled, calls, 'every call settled');
  assert.deepEqual(result.problems, [], `${result.problem_count} wrong answers`);
  assert.equal(await app.script('return 40 + 2'), 42, 'the page still answers');
  // New paths may only appear inside the holster folder and the program's own data folder, or
  // as the engine's own caches and the harness's temporary folders.
  const allowed = [folder, app.dirs.app_data, app.dirs.cache, app.dirs.runtime, app.dirs.config];
  const stray = watched
    .flatMap((root) => (root === os.tmpdir() ? [] : new_paths(before.get(root), snapshot_tree(root))))
    .filter((name) => !allowed.some((root) => name === root || name.startsWith(root + path.sep)));
  assert.deepEqual(stray, [], 'nothing written elsewhere');
  const top_before = new Set([...before.get(os.tmpdir()).keys()].filter((n) => path.dirname(n) === os.tmpdir()));
  const top_after = [...snapshot_tree(os.tmpdir()).keys()].filter((n) => path.dirname(n) === os.tmpdir());
  const escaped = top_after.filter((n) => !top_before.has(n) && /escape|evil/.test(path.basename(n)));
  assert.deepEqual(escaped, [], 'no escaping file name reached the temporary folder');
}, { timeout: 20 * 60 * 1000 });
