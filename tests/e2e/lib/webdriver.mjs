// WebKit's WebDriver service and a session on the program it starts.
import { WebDriver, Capabilities } from 'selenium-webdriver';
import { HttpClient, Executor } from 'selenium-webdriver/http/index.js';
import path from 'node:path';
import { start, stop, free_port, wait_until, child_pids, process_name } from './processes.mjs';

// Every WebDriver call is bounded: a program that never answers must fail the test, not hang it.
export function within(promise, timeout_ms, what) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${timeout_ms} ms: ${what}`)), timeout_ms);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

export async function start_driver(env) {
  const port = await free_port();
  const child = start('WebKitWebDriver', [`--port=${port}`, '--replace-on-new-session'], { env });
  const url = `http://127.0.0.1:${port}`;
  await wait_until(
    async () => {
      if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${child.output.trim()}`);
      const response = await fetch(`${url}/status`);
      return response.ok;
    },
    { timeout_ms: 10000, what: 'WebKitWebDriver to listen' },
  );
  return { child, url, stop: () => stop(child) };
}

// Creates the session; the driver starts `binary` with `args` and attaches to its web view.
export async function create_session(driver, binary, args, timeout_ms = 30000) {
  const capabilities = new Capabilities({
    'webkitgtk:browserOptions': { binary, args },
  });
  const executor = new Executor(new HttpClient(driver.url));
  const session = WebDriver.createSession(executor, capabilities);
  await within(session.getSession(), timeout_ms, `a WebDriver session on ${binary}`);
  return session;
}

// The program process that the driver started (its direct child with the binary's name).
export function find_program_pid(driver, binary) {
  const name = path.basename(binary).slice(0, 15);
  return child_pids(driver.child.pid).find((pid) => process_name(pid) === name) ?? null;
}
