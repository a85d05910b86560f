// A private D-Bus session bus per program run: GLib and WebKit then never autolaunch a bus that
// would outlive the test, and runs cannot see each other.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { start, stop, wait_until } from './processes.mjs';

export async function start_session_bus(dirs) {
  const socket = path.join(dirs.runtime, 'bus');
  const child = start('dbus-daemon', ['--session', '--nofork', '--nopidfile', `--address=unix:path=${socket}`]);
  await wait_until(() => existsSync(socket) || child.exitCode !== null, {
    timeout_ms: 10000,
    what: 'the session bus',
  });
  if (child.exitCode !== null) throw new Error(`dbus-daemon failed: ${child.output.trim()}`);
  return { address: `unix:path=${socket}`, stop: () => stop(child) };
}
