// One panel per user: a second start brings the running panel to the front and exits before it
// writes anything, so no change made in the first is ever overwritten. The panel holds a
// well-known name on its session bus, and always a lock file in the user's runtime folder (not in
// the data folder, which only the first change creates).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { test, after } from 'node:test';
import { runs_test, saved_app_data, geometry_file } from './lib/runs.mjs';
import { ensure_display, release_display } from './lib/display.mjs';
import { keep_evidence } from './lib/evidence.mjs';
import { add_task } from './lib/main_view.mjs';
import { click } from './lib/page.mjs';
import { make_user_dirs, program_binary, user_env } from './lib/paths.mjs';
import { run, start, stop, wait_for_exit, wait_until } from './lib/processes.mjs';
import { start_session_bus } from './lib/session_bus.mjs';
import { find_window } from './lib/x11.mjs';
import { start_window_manager, wm_state } from './lib/window_manager.mjs';

after(() => release_display());

// What the folder holds, with each file's size and time of change: a start that writes anything
// there changes this.
function folder_snapshot(folder) {
  return readdirSync(folder)
    .sort()
    .map((name) => {
      const info = statSync(path.join(folder, name));
      return { name, size: info.size, changed: info.mtimeMs };
    });
}

// The window the window manager holds active, as a decimal X id ('0' for none).
async function active_window(display) {
  const out = await run('xprop', ['-root', '_NET_ACTIVE_WINDOW'], { env: { ...process.env, DISPLAY: display } });
  const match = /window id # (0x[0-9a-f]+)/i.exec(out.stdout);
  return match ? String(Number(match[1])) : '0';
}

// The process that owns the window (_NET_WM_PID); X window ids are reused, process ids are not.
async function window_pid(display, id) {
  const out = await run('xdotool', ['getwindowpid', id], { env: { ...process.env, DISPLAY: display } });
  return Number(out.stdout.trim());
}

// A start of the program as a user makes it (no WebDriver), on the given environment.
function start_program(env) {
  return start(program_binary(), [], { env });
}

async function second_start(env) {
  const second = start_program(env);
  const status = await wait_for_exit(second, 30000);
  if (status === null) await stop(second);
  return { status, output: second.output };
}

runs_test('a second start brings the running panel to the front, exits, and loses no change', async (runs, t) => {
  const display = await ensure_display();
  await start_window_manager(display);
  const app = await runs.start();
  const id = await find_window(app.display);
  const env = user_env(runs.dirs, app.display, { DBUS_SESSION_BUS_ADDRESS: app.bus.address });

  await add_task(app, 'before the second start');
  await saved_app_data(runs.dirs, (data) => data.tasks.length === 1);
  await click(app, '.title-bar__minimize');
  await wait_until(async () => (await wm_state(app.display, id)) === 'Iconic', {
    timeout_ms: 5000,
    what: 'the panel to be minimised',
  });
  const before = folder_snapshot(runs.dirs.app_data);

  const second = await second_start(env);

  await t.test('the second start exits with status 0', () => {
    assert.deepEqual(second.status, { code: 0, signal: null }, second.output);
  });

  await t.test('the running panel is shown again and active', async () => {
    let seen = {};
    await wait_until(
      async () => {
        seen = { state: await wm_state(app.display, id), active: await active_window(app.display) };
        return seen.state === 'Normal' && seen.active === id;
      },
      { timeout_ms: 10000, what: 'the panel to come to the front' },
    ).catch(() => {});
    assert.deepEqual(seen, { state: 'Normal', active: id });
    assert.equal(await find_window(app.display), id, 'still one panel');
  });

  await t.test('the second start wrote nothing', () => {
    assert.deepEqual(folder_snapshot(runs.dirs.app_data), before);
    assert.equal(existsSync(geometry_file(runs.dirs)), false);
  });

  await t.test('the file holds every change, also those made after the second start', async () => {
    await add_task(app, 'after the second start');
    const saved = await saved_app_data(runs.dirs, (data) => data.tasks.length === 2);
    assert.deepEqual(saved.tasks.map((task) => task.text).sort(), [
      'after the second start',
      'before the second start',
    ]);
  });
});

// The lock files in the given runtime folder, with their modes and their folder's.
function runtime_locks(runtime) {
  const folder = path.join(runtime, 'com.kelvarn.app');
  if (!existsSync(folder)) return { folder_mode: null, locks: [] };
  const locks = readdirSync(folder)
    .filter((name) => /^instance-[0-9a-f]+\.lock$/.test(name))
    .map((name) => statSync(path.join(folder, name)).mode & 0o777);
  return { folder_mode: statSync(folder).mode & 0o777, locks };
}

// Without WebDriver: the program as started from a launcher, with or without a session bus. A
// start on another bus (another login of the same user, a terminal without the desktop's bus)
// cannot reach the panel, but still finds the lock on its files.
const SETUPS = [
  { name: 'on a session bus', bus: true },
  { name: 'without a session bus, by the lock file', bus: false },
  { name: 'from another session bus, by the lock file', bus: true, other_bus: true },
  // Without XDG_RUNTIME_DIR (a bare login, some containers) the lock goes to the cache folder.
  { name: 'without a runtime folder, by the lock file in the cache folder', bus: false, no_runtime: true },
];

for (const setup of SETUPS) {
  test(`${setup.name}: a second start ends at once; a killed panel does not block the next`, async (t) => {
    const display = await ensure_display();
    const dirs = make_user_dirs();
    const bus = setup.bus ? await start_session_bus(dirs) : null;
    const address = bus ? bus.address : `unix:path=${path.join(dirs.runtime, 'no-bus')}`;
    const env = user_env(dirs, display, { DBUS_SESSION_BUS_ADDRESS: address });
    if (setup.no_runtime) delete env.XDG_RUNTIME_DIR;
    const lock_folder = setup.no_runtime ? dirs.cache : dirs.runtime;
    const other_runtime = path.join(dirs.root, 'other-runtime');
    if (setup.other_bus) mkdirSync(other_runtime, { mode: 0o700 });
    const other_bus = setup.other_bus ? await start_session_bus({ runtime: other_runtime }) : null;
    const second_env = other_bus ? { ...env, DBUS_SESSION_BUS_ADDRESS: other_bus.address } : env;
    const by_lock = !setup.bus || setup.other_bus;
    const runs = [];
    try {
      runs.push(start_program(env));
      const id = await find_window(display, 'Kelvarn', 30000);
      assert.equal(await window_pid(display, id), runs[0].pid);

      const second = await second_start(second_env);
      assert.deepEqual(second.status, { code: 0, signal: null }, second.output);
      if (by_lock) assert.match(second.output, /Kelvarn is already running/);
      assert.equal(await find_window(display), id, 'still the one panel');
      assert.deepEqual(runtime_locks(lock_folder), { folder_mode: 0o700, locks: [0o600] });
      assert.equal(existsSync(dirs.app_data), false, 'starting twice made no data folder');

      runs[0].kill('SIGKILL');
      await wait_for_exit(runs[0], 10000);
      runs.push(start_program(env));
      // The window of the killed panel may linger a moment: wait for the new one's.
      await wait_until(async () => (await window_pid(display, await find_window(display, 'Kelvarn', 30000))) === runs[1].pid, {
        timeout_ms: 30000,
        what: 'the next panel to come up',
      });
      assert.equal(runs[1].exitCode, null, runs[1].output);
    } catch (error) {
      await keep_evidence(t.name, display, { output: runs.map((child) => child.output).join('\n--- next ---\n') });
      throw error;
    } finally {
      for (const child of runs) await stop(child);
      await bus?.stop();
      await other_bus?.stop();
      dirs.remove();
    }
  });
}
