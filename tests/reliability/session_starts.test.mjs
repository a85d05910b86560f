// Every WebDriver session start attaches to the program: the driver is never refused a browsing
// context, neither on a driver of its own nor on one kept across many runs, also right after the
// program it drove before was killed (as in the kill loops).
import assert from 'node:assert/strict';
import { test, after } from 'node:test';
import { launch, start_shared_driver } from '../e2e/lib/app.mjs';
import { release_display } from '../e2e/lib/display.mjs';
import { make_user_dirs } from '../e2e/lib/paths.mjs';
import { is_alive, wait_until } from '../e2e/lib/processes.mjs';
import { LONG, pick, figure } from './lib/mode.mjs';

after(() => release_display());

const REFUSED = /failed to create a new browsing context/;

// One start: the session is created and the page comes up, then the program is killed or the
// session ends it. Resolves false for a refused session; anything else that goes wrong fails the
// test.
async function start_once(options, kill) {
  let app;
  try {
    app = await launch(options);
  } catch (error) {
    if (REFUSED.test(error.message)) return false;
    throw error;
  }
  if (kill) {
    process.kill(app.pid, 'SIGKILL');
    await wait_until(() => !is_alive(app.pid), { timeout_ms: 10000, what: 'the program to die' });
  }
  await app.close();
  return true;
}

// Three ways in turn: a driver and session bus of the start's own, as a single end-to-end test
// has; a driver kept across runs whose last program ended with its session; and one whose last
// program was killed.
const KINDS = [
  { name: 'own driver', shared: false, after_kill: false },
  { name: 'shared driver', shared: true, after_kill: false },
  { name: 'shared driver, after a kill', shared: true, after_kill: true },
];

test(`WebDriver sessions are never refused (${pick(21, 200)} starts in a row)`, async () => {
  const starts = pick(21, 200);
  const dirs = make_user_dirs();
  const shared = await start_shared_driver(dirs);
  const counts = KINDS.map(() => ({ starts: 0, refused: 0 }));
  const started = Date.now();
  try {
    for (let index = 0; index < starts; ++index) {
      const which = index % KINDS.length;
      const kind = KINDS[which];
      const options = kind.shared ? { dirs, shared } : {};
      // Killed when the next start is to come right after a kill.
      const kill = KINDS[(which + 1) % KINDS.length].after_kill;
      counts[which].starts += 1;
      if (!(await start_once(options, kill))) counts[which].refused += 1;
      if (LONG && index % 50 === 49) console.log(`# ${index + 1} starts, ${JSON.stringify(counts)}`);
    }
  } finally {
    await shared.stop();
    dirs.remove();
  }
  figure('session starts', `${starts} in ${((Date.now() - started) / 1000).toFixed(0)} s`);
  KINDS.forEach((kind, which) => {
    figure(`session starts refused (${kind.name})`, `${counts[which].refused} of ${counts[which].starts}`);
  });
  const refused = counts.reduce((sum, count) => sum + count.refused, 0);
  assert.equal(refused, 0, 'no session start is refused');
});
