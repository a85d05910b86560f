// A full disk under the data folder: the save fails and says so in the page's log, the old store
// file stays whole and no temporary file is left; once there is room again the next save succeeds.
// Closed on a full disk, the program still ends and leaves its files whole.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { closeSync, mkdirSync, mkdtempSync, openSync, readdirSync, rmSync, writeSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { APP_ID } from '../e2e/lib/paths.mjs';
import { run, wait_until } from '../e2e/lib/processes.mjs';
import { type_into, wait_for_view } from '../e2e/lib/page.mjs';
import { find_window, request_close } from '../e2e/lib/x11.mjs';
import { launch } from '../e2e/lib/app.mjs';
import { figure } from './lib/mode.mjs';
import { read_json_file, leftover_temporaries } from './lib/store_file.mjs';

const DISK = '8m';

// Collects what the page writes with console.error, as text.
const CAPTURE_ERRORS_SCRIPT = `
  window.__rel_errors = [];
  const original = console.error.bind(console);
  console.error = (...parts) => {
    window.__rel_errors.push(parts.map((part) => (part instanceof Error ? part.message : String(part))).join(' '));
    original(...parts);
  };
  return true;`;

async function mount_small_disk(folder) {
  const mounted = await run('mount', ['-t', 'tmpfs', '-o', `size=${DISK},mode=0700`, 'tmpfs', folder], {
    timeout_ms: 10000,
  });
  return mounted.code === 0 ? null : (mounted.stderr || mounted.stdout).trim() || `mount exited ${mounted.code}`;
}

// Writes until the file system refuses; returns the bytes written.
function fill_disk(file) {
  const fd = openSync(file, 'w');
  const chunk = Buffer.alloc(64 * 1024, 0x66);
  let written = 0;
  try {
    for (;;) {
      try {
        written += writeSync(fd, chunk);
      } catch (error) {
        if (error.code !== 'ENOSPC') throw error;
        break;
      }
    }
    // The last bytes that fit in a partial chunk.
    for (;;) {
      try {
        written += writeSync(fd, chunk, 0, 1);
      } catch (error) {
        if (error.code !== 'ENOSPC') throw error;
        break;
      }
    }
  } finally {
    closeSync(fd);
  }
  return written;
}

const scratchpad_on_disk = (store) => read_json_file(store).value?.appData?.scratchpad;

test('a save on a full disk fails, keeps the old file whole, and the next one succeeds; a close there keeps the files whole', async (t) => {
  const root = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-reliability-disk-'));
  const data_home = path.join(root, 'data');
  mkdirSync(data_home);
  const refused = await mount_small_disk(data_home);
  if (refused) {
    rmSync(root, { recursive: true, force: true });
    t.skip(`cannot mount a small tmpfs here (${refused}); the full-disk test needs that permission`);
    return;
  }
  const folder = path.join(data_home, APP_ID);
  const store = path.join(folder, 'kelvarn.json');
  const filler = path.join(data_home, 'filler');
  let app = null;
  try {
    app = await launch({ env: { XDG_DATA_HOME: data_home } });
    await wait_for_view(app);
    await app.script(CAPTURE_ERRORS_SCRIPT);

    await type_into(app, '.scratchpad-text', 'first');
    await wait_until(() => scratchpad_on_disk(store) === 'first', { timeout_ms: 15000, what: 'the first save' });
    const before = read_json_file(store);

    const filled = fill_disk(filler);
    figure(`filler on the ${DISK} disk`, `${filled} bytes`);
    await type_into(app, '.scratchpad-text', ' second');
    await wait_until(
      () => app.script('return window.__rel_errors.find((line) => line.startsWith("Failed to save:")) ?? null'),
      { timeout_ms: 15000, what: 'the page to log the failed save' },
    );
    const logged = await app.script('return window.__rel_errors');
    figure('logged by the page', JSON.stringify(logged));
    assert.match(logged.find((line) => line.startsWith('Failed to save:')), /No space left on device/);
    const during = read_json_file(store);
    assert.equal(during.state, 'parsed', `kelvarn.json is damaged (${during.reason})`);
    assert.deepEqual(during.value, before.value, 'the old file is kept whole');
    assert.deepEqual(leftover_temporaries(folder), [], 'no temporary file is left');

    rmSync(filler);
    await type_into(app, '.scratchpad-text', ' third');
    await wait_until(() => scratchpad_on_disk(store) === 'first second third', {
      timeout_ms: 15000,
      what: 'the save after the disk has room again',
    });
    assert.deepEqual(leftover_temporaries(folder), []);
    assert.equal(await app.script('return window.__rel_errors.length'), logged.length, 'no further failure');

    // Closed on a full disk: the geometry and the store's last write fail quietly, the program
    // still ends, and what is on disk stays whole.
    const saved = read_json_file(store);
    fill_disk(filler);
    await request_close(app.display, await find_window(app.display));
    assert.equal(await app.wait_for_exit(15000), true, 'the program ends');
    assert.deepEqual(read_json_file(store).value, saved.value, 'the store file is unchanged');
    const geometry = read_json_file(path.join(folder, 'window_state.json'));
    assert.ok(geometry.state === 'missing' || geometry.state === 'parsed', `window_state.json: ${geometry.reason}`);
    assert.deepEqual(leftover_temporaries(folder), [], 'no temporary file is left at close');
  } finally {
    if (app) await app.close();
    const unmounted = await run('umount', [data_home], { timeout_ms: 10000 });
    // Something of the engine's may still hold a file there for a moment: detach it then.
    if (unmounted.code !== 0) await run('umount', ['-l', data_home], { timeout_ms: 10000 });
    rmSync(root, { recursive: true, force: true });
  }
});
