// One run of the program under WebDriver, with its own user folders, session bus and driver.
import { test, after } from 'node:test';
import { existsSync } from 'node:fs';
import { ensure_display, release_display } from './display.mjs';
import { make_user_dirs, program_binary, user_env } from './paths.mjs';
import { start_session_bus } from './session_bus.mjs';
import { start_driver, create_session, find_program_pid, within } from './webdriver.mjs';
import { wait_until, is_alive, sleep } from './processes.mjs';
import { keep_evidence } from './evidence.mjs';

const CALL_TIMEOUT_MS = 15000;

// Calls the page's bridge and reports the outcome as data: {ok: true, v} or {ok: false, e}.
const INVOKE_SCRIPT = `
  const [command, args] = arguments;
  return window.__KELVARN_INTERNALS__.invoke(command, args).then(
    (v) => ({ ok: true, v: v === undefined ? null : v }),
    (e) => ({ ok: false, e }));`;

export class App {
  constructor(fields) {
    Object.assign(this, fields);
  }

  async invoke(command, args = {}) {
    return within(
      this.session.executeScript(INVOKE_SCRIPT, command, args),
      CALL_TIMEOUT_MS,
      `invoke ${command}`,
    );
  }

  async script(source, ...args) {
    return within(this.session.executeScript(source, ...args), CALL_TIMEOUT_MS, 'a page script');
  }

  // Waits for the entry page to have run its scripts and for the bridge to be in place.
  async wait_for_page() {
    await wait_until(
      () =>
        this.script(
          'return document.readyState === "complete" && typeof window.__KELVARN_INTERNALS__ === "object"',
        ),
      { timeout_ms: 20000, what: 'the entry page and its bridge' },
    );
  }

  async navigate(url) {
    await within(this.session.get(url), CALL_TIMEOUT_MS, `navigate to ${url}`);
    await this.wait_for_page();
  }

  // Resolves true once the program process has ended, false if it still runs at the deadline.
  async wait_for_exit(timeout_ms = 10000) {
    if (this.pid === null) throw new Error('the program process was not found');
    try {
      await wait_until(() => !is_alive(this.pid), { timeout_ms, what: 'the program to exit' });
      return true;
    } catch {
      return false;
    }
  }

  output() {
    return this.driver.child.output;
  }

  async close() {
    if (this.closed_) return;
    this.closed_ = true;
    if (this.shared_) return this.close_on_shared_driver();
    // Ending the session ends the program; a program that already exited makes this fail.
    if (this.pid !== null && is_alive(this.pid)) {
      await within(this.session.quit(), 15000, 'ending the WebDriver session').catch(() => {});
    }
    if (this.pid !== null && is_alive(this.pid)) {
      process.kill(this.pid, 'SIGKILL');
      await sleep(100);
    }
    await this.driver.stop();
    await this.bus.stop();
    this.dirs.remove();
  }

  // The driver and bus stay for the next run; the driver takes a new session only once the old
  // one is ended, also when the program was killed.
  async close_on_shared_driver() {
    await within(this.session.quit(), 15000, 'ending the WebDriver session').catch(() => {});
    if (this.pid !== null && is_alive(this.pid)) {
      process.kill(this.pid, 'SIGKILL');
      await wait_until(() => !is_alive(this.pid), { timeout_ms: 10000, what: 'the program to end' });
    }
    this.dirs.remove();
  }
}

// A WebDriver service and session bus kept across many short runs on the same user folders, so
// that a run costs only the program's own start. Pass it to launch() as `shared`.
export async function start_shared_driver(dirs, env = {}) {
  const display = await ensure_display();
  const bus = await start_session_bus(dirs);
  try {
    const driver = await start_driver(user_env(dirs, display, { DBUS_SESSION_BUS_ADDRESS: bus.address, ...env }));
    return {
      driver,
      bus,
      stop: async () => {
        await driver.stop();
        await bus.stop();
      },
    };
  } catch (error) {
    await bus.stop();
    throw error;
  }
}

// A driver of the run's own and a session on the program it starts. A failed start ends the
// program the driver started and the driver, and keeps their output in the error.
async function start_program(driver_env, binary, args) {
  const driver = await start_driver(driver_env);
  try {
    const session = await create_session(driver, binary, args);
    return { driver, session };
  } catch (error) {
    const failure = new Error(`${error.message}\n--- driver and program output ---\n${driver.child.output}`);
    const pid = find_program_pid(driver, binary);
    if (pid !== null) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
    await driver.stop();
    throw failure;
  }
}

// The started program once its page is up; a program whose page never comes up is ended.
async function page_up(app) {
  try {
    await app.wait_for_page();
  } catch (error) {
    await app.close();
    throw error;
  }
  return app;
}

// One session on a driver the caller keeps; a failure ends the program it started.
async function start_on_shared_driver(shared, binary, args) {
  try {
    return await create_session(shared.driver, binary, args);
  } catch (error) {
    const pid = find_program_pid(shared.driver, binary);
    if (pid !== null) process.kill(pid, 'SIGKILL');
    throw new Error(`${error.message}\n--- driver and program output (latest) ---\n${shared.driver.child.output.slice(-4000)}`);
  }
}

// `dirs` runs the program on folders the caller owns (a restart on the files of an earlier run);
// they are then left in place when the run ends. `shared` (from start_shared_driver, on the same
// `dirs`) starts the program on a driver that outlives the run.
export async function launch({ args = ['--automation'], env = {}, dirs: given = null, shared = null } = {}) {
  const binary = program_binary();
  if (!existsSync(binary)) throw new Error(`the program is not built: ${binary} is missing`);
  const display = await ensure_display();
  const dirs = given ? { ...given, remove: () => {} } : make_user_dirs();
  if (shared) {
    const session = await start_on_shared_driver(shared, binary, args);
    const pid = find_program_pid(shared.driver, binary);
    const fields = { binary, display, dirs, bus: shared.bus, driver: shared.driver, session, pid };
    return page_up(new App({ ...fields, closed_: false, shared_: true }));
  }
  const cleanups = [() => dirs.remove()];
  try {
    const bus = await start_session_bus(dirs);
    cleanups.unshift(() => bus.stop());
    const driver_env = user_env(dirs, display, { DBUS_SESSION_BUS_ADDRESS: bus.address, ...env });
    const { driver, session } = await start_program(driver_env, binary, args);
    cleanups.unshift(() => driver.stop());
    const pid = find_program_pid(driver, binary);
    const app = new App({ binary, display, dirs, bus, driver, session, pid, closed_: false });
    cleanups.length = 0;
    return await page_up(app);
  } catch (error) {
    for (const cleanup of cleanups) await cleanup();
    throw error;
  }
}

// A test with a freshly started program. On failure a screenshot and the program's output are
// kept; the program and everything started for it are always stopped.
let display_release_registered = false;

export function app_test(name, body, { launch_options = {}, ...options } = {}) {
  // A private Xvfb started for this file would keep its process alive: stop it at the end.
  if (!display_release_registered) {
    display_release_registered = true;
    after(() => release_display());
  }
  return test(name, options, async (t) => {
    const app = await launch(launch_options);
    try {
      await body(app, t);
    } catch (error) {
      await keep_evidence(name, app.display, { output: app.output() });
      throw error;
    } finally {
      await app.close();
    }
  });
}
