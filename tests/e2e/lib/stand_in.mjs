// What the stand-ins for desktop services (tests/e2e/tools/*_stand_in.c) share: each runs on a
// run's session bus, says "ready NAME" once it owns its name, and prints a line "call METHOD
// key=value ..." for every call it gets.
import { start, wait_until } from './processes.mjs';

// Starts the stand-in `binary` on the bus and waits until it owns `name`.
export async function start_stand_in(binary, args, bus, name, what) {
  const child = start(binary, args, {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  await wait_until(() => child.output.includes(`ready ${name}`) || child.exitCode !== null, {
    timeout_ms: 10000,
    what: `${what} on the session bus`,
  });
  if (child.exitCode !== null) throw new Error(`${what} failed: ${child.output}`);
  return child;
}

// The calls so far, in order, each as its method and its key=value fields.
export function recorded_calls(output) {
  return [...output.matchAll(/^call (\S+)(.*)$/gm)].map(([, method, rest]) => ({
    method,
    ...Object.fromEntries([...rest.matchAll(/ (\w+)=(\S*)/g)].map(([, key, value]) => [key, value])),
  }));
}
