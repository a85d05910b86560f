// Child processes started by the end-to-end helpers. Every process is tracked so that a
// failing test, a timeout or an interrupted run never leaves anything behind.
import { spawn, execFile } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import net from 'node:net';

const tracked = new Set();

function stop_all_now() {
  for (const child of tracked) {
    try {
      child.kill('SIGKILL');
    } catch {
      // already gone
    }
  }
  tracked.clear();
}

process.on('exit', stop_all_now);
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.on(signal, () => {
    stop_all_now();
    process.exit(128 + number);
  });
}

// Starts a long-running process. Its output is kept (bounded) for failure messages.
export function start(command, args, options = {}) {
  const child = spawn(command, args, {
    env: options.env ?? process.env,
    stdio: options.stdio ?? ['ignore', 'pipe', 'pipe'],
  });
  child.output = '';
  const keep = (chunk) => {
    child.output = (child.output + chunk.toString()).slice(-16384);
  };
  child.stdout?.on('data', keep);
  child.stderr?.on('data', keep);
  child.exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => {
      tracked.delete(child);
      resolve({ code, signal });
    });
    child.on('error', (error) => {
      tracked.delete(child);
      child.output += `\n${error.message}`;
      resolve({ code: null, signal: null, error });
    });
  });
  tracked.add(child);
  return child;
}

// Resolves with the exit status, or with null when the process is still running at the deadline.
export async function wait_for_exit(child, timeout_ms) {
  if (child.exitCode !== null || child.signalCode !== null) {
    return { code: child.exitCode, signal: child.signalCode };
  }
  return Promise.race([child.exited, sleep(timeout_ms).then(() => null)]);
}

// Ends a process politely, then firmly; always resolves once it is gone.
export async function stop(child, timeout_ms = 3000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  if ((await wait_for_exit(child, timeout_ms)) === null) {
    child.kill('SIGKILL');
    await wait_for_exit(child, timeout_ms);
  }
}

// Runs a short command to completion; never throws, never outlives its timeout.
export function run(command, args, options = {}) {
  return new Promise((resolve) => {
    execFile(
      command,
      args,
      { env: options.env ?? process.env, timeout: options.timeout_ms ?? 10000, maxBuffer: 1 << 24 },
      (error, stdout, stderr) => {
        resolve({
          code: error ? (typeof error.code === 'number' ? error.code : -1) : 0,
          stdout: stdout.toString(),
          stderr: stderr.toString() || (error && typeof error.code !== 'number' ? error.message : ''),
        });
      },
    );
  });
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls `probe` until it returns a value other than undefined/null/false, or fails with `what`.
export async function wait_until(probe, { timeout_ms = 10000, interval_ms = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeout_ms;
  let last_error;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== null && value !== false) return value;
    } catch (error) {
      last_error = error;
    }
    if (Date.now() >= deadline) {
      const detail = last_error ? `: ${last_error.message}` : '';
      throw new Error(`timed out after ${timeout_ms} ms waiting for ${what}${detail}`);
    }
    await sleep(interval_ms);
  }
}

export function free_port() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The direct children of a process, read from /proc (no external tool needed).
export function child_pids(pid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // The command name may hold spaces and parentheses: parse after the last ')'.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[1]) === pid) found.push(Number(entry));
    } catch {
      // the process ended while we looked
    }
  }
  return found;
}

export function is_alive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

export function process_name(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return null;
  }
}
