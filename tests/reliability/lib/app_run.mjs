// A test on a freshly started program, like the end-to-end suite's, but with a start that is
// tried again when the engine fails to give a session (seen on a loaded machine): the behaviour
// under test begins only once the page is up.
import { test } from 'node:test';
import { rmSync } from 'node:fs';
import { sleep } from '../../e2e/lib/processes.mjs';
import { launch } from '../../e2e/lib/app.mjs';
import { keep_evidence } from '../../e2e/lib/evidence.mjs';

const START_ATTEMPTS = 3;

export async function launch_with_retry(options = {}) {
  let last_error;
  for (let attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
    try {
      return await launch(options);
    } catch (error) {
      last_error = error;
    }
  }
  throw last_error;
}

// The engine's helper processes may still write their caches for a moment after the program
// ended; removing the run's folders is tried again rather than failing the test over it.
async function close_quietly(app) {
  try {
    await app.close();
  } catch (error) {
    if (error?.code !== 'ENOTEMPTY') throw error;
    await sleep(1000);
    rmSync(app.dirs.root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
}

export function program_test(name, body, { launch_options = {}, ...options } = {}) {
  return test(name, options, async (t) => {
    const app = await launch_with_retry(launch_options);
    try {
      await body(app, t);
    } catch (error) {
      await keep_evidence(name, app.display, { output: app.output() });
      throw error;
    } finally {
      await close_quietly(app);
    }
  });
}
