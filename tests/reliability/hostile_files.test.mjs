// Damaged files from an earlier run: the program starts with its defaults and shows its page,
// and a damaged store file is kept aside, byte for byte, before the first save replaces it.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { randomBytes } from 'node:crypto';
import { APP_ID } from '../e2e/lib/paths.mjs';
import { wait_until } from '../e2e/lib/processes.mjs';
import { program_test } from './lib/app_run.mjs';

const DAMAGE = [
  { name: 'random bytes', bytes: () => randomBytes(4096) },
  { name: '100k opening brackets', bytes: () => Buffer.from('['.repeat(100000)) },
  {
    name: 'huge numbers',
    bytes: () => Buffer.from('{"appData":{"fontSize":1e400,"tasks":[],"sectionHeights":[1e308,-1e308,99999999999999999999999]}, "x": -0.0}'),
    // Numbers past the double range: whether kept aside or read, nothing may be lost.
    maybe_valid: true,
  },
  { name: 'invalid UTF-8', bytes: () => Buffer.concat([Buffer.from('{"appData":{"scratchpad":"'), Buffer.from([0xff, 0xc3, 0x28, 0xed, 0xa0, 0x80]), Buffer.from('"}}')]) },
  { name: 'a 50 MB file', bytes: () => Buffer.alloc(50 << 20, 0x7b) },
];

for (const damage of DAMAGE) {
  const data_home = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-reliability-files-'));
  const folder = path.join(data_home, APP_ID);
  const bytes = damage.bytes();
  mkdirSync(folder, { recursive: true });
  // Removed by the test, or here if the program never started.
  process.on('exit', () => rmSync(data_home, { recursive: true, force: true }));
  writeFileSync(path.join(folder, 'kelvarn.json'), bytes);
  writeFileSync(path.join(folder, 'window_state.json'), bytes.subarray(0, 70000));

  program_test(
    `the program starts over ${damage.name} and keeps the damaged store aside`,
    async (app) => {
      try {
        // The page is up (the start waited for it) and shows its default sections.
        await wait_until(
          () =>
            app.script(
              `return ['Scratchpad', 'Add task'].every((label) => document.querySelector('[aria-label="' + label + '"]'))`,
            ),
          { timeout_ms: 20000, what: 'the default sections' },
        );
        const rid = await app.invoke('plugin:store|load', { path: 'kelvarn.json', options: { autoSave: false, defaults: {} } });
        assert.equal(rid.ok, true, rid.e);
        assert.deepEqual(await app.invoke('plugin:store|save', { rid: rid.v }), { ok: true, v: null });
        const kept = readdirSync(folder).filter((name) => name.startsWith('kelvarn.json.corrupt-'));
        if (!(damage.maybe_valid && kept.length === 0)) {
          assert.equal(kept.length, 1, `one kept copy in ${readdirSync(folder)}`);
          assert.equal(Buffer.compare(readFileSync(path.join(folder, kept[0])), bytes), 0, 'kept byte for byte');
        }
        JSON.parse(readFileSync(path.join(folder, 'kelvarn.json'), 'utf8'));
      } finally {
        rmSync(data_home, { recursive: true, force: true });
      }
    },
    { launch_options: { env: { XDG_DATA_HOME: data_home } } },
  );
}

// The settings file is read at start and written back, with the members it does not know, on
// every change from the menu; nested deep enough, those write-backs would exhaust the stack.
{
  const data_home = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-reliability-settings-'));
  const folder = path.join(data_home, APP_ID);
  const depth = 100000;
  const bytes = Buffer.from(`{"keepOnTop":true,"x":${'['.repeat(depth)}${']'.repeat(depth)}}`);
  mkdirSync(folder, { recursive: true });
  process.on('exit', () => rmSync(data_home, { recursive: true, force: true }));
  writeFileSync(path.join(folder, 'settings.json'), bytes);

  program_test(
    'a settings file nested 100,000 deep is kept aside, the defaults apply and a change is saved',
    async (app) => {
      try {
        const before = await app.invoke('plugin:settings|get');
        assert.equal(before.ok, true, before.e);
        assert.equal(before.v.values.keepOnTop, false, 'the defaults apply');
        const kept = readdirSync(folder).filter((name) => name.startsWith('settings.json.corrupt-'));
        assert.equal(kept.length, 1, `one kept copy in ${readdirSync(folder)}`);
        assert.equal(Buffer.compare(readFileSync(path.join(folder, kept[0])), bytes), 0, 'kept byte for byte');

        for (const value of [true, false]) {
          const set = await app.invoke('plugin:settings|set', { key: 'notifications', value });
          assert.equal(set.ok, true, set.e);
          assert.equal(JSON.parse(readFileSync(path.join(folder, 'settings.json'), 'utf8')).notifications, value);
        }
        assert.equal((await app.invoke('plugin:settings|get')).ok, true, 'the program still answers');
      } finally {
        rmSync(data_home, { recursive: true, force: true });
      }
    },
    { launch_options: { env: { XDG_DATA_HOME: data_home } } },
  );
}
