// The small bridge round trip: a cheap command (path_exists of "/") invoked from the page,
// one call after another, timed in the page. The page clock is coarse (whole milliseconds in
// WebKit), so calls are timed in batches and the figure is the median of the batch means.
// Prints one table row: | figure | value | baseline | ratio | target |
import path from 'node:path';
import { launch } from '../../tests/e2e/lib/app.mjs';
import { release_display } from '../../tests/e2e/lib/display.mjs';
import { REPO_ROOT } from '../../tests/e2e/lib/paths.mjs';
import { median, row } from './table.mjs';

const BATCHES = 20;
const BATCH_SIZE = 50;
const WARM_UP = 100;

const TIMED_CALLS = `
  const [batches, size, warm_up] = arguments;
  const bridge = window.__KELVARN_INTERNALS__;
  return (async () => {
    for (let i = 0; i < warm_up; i++) await bridge.invoke('path_exists', { path: '/' });
    const means = [];
    for (let b = 0; b < batches; b++) {
      const started = performance.now();
      for (let i = 0; i < size; i++) {
        if ((await bridge.invoke('path_exists', { path: '/' })) !== true) throw new Error('unexpected answer');
      }
      means.push((performance.now() - started) / size);
    }
    return means;
  })();`;

async function main() {
  if (!process.env.KELVARN_BINARY) {
    process.env.KELVARN_BINARY = path.join(process.env.KELVARN_BUILD_DIR || path.join(REPO_ROOT, 'build'), 'kelvarn');
  }
  const app = await launch();
  try {
    const means = await app.script(TIMED_CALLS, BATCHES, BATCH_SIZE, WARM_UP);
    console.error(`bridge round trip batch means (ms): ${means.map((m) => m.toFixed(3)).join(' ')}`);
    console.log(
      row(`bridge round trip, path_exists (ms, median of ${BATCHES} x ${BATCH_SIZE} calls)`, median(means), null, '<= 0.3', 3),
    );
  } finally {
    await app.close();
    await release_display();
  }
}

main().catch((error) => {
  console.error(`bridge benchmark failed: ${error.message}`);
  process.exitCode = 1;
});
