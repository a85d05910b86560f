// A stand-in for the desktop portal on a run's session bus (tests/e2e/tools/portal_stand_in.c):
// no desktop portal with global shortcuts runs on these machines. It implements the published
// GlobalShortcuts and host Registry interfaces, records every call it gets, and emits Activated
// and ShortcutsChanged when told, as a desktop does when its user presses or rebinds the keys.
import { c_tool } from './c_tools.mjs';
import { start, stop, wait_until } from './processes.mjs';

const stand_in_binary = () => c_tool('tests/e2e/tools/portal_stand_in.c', { modules: ['gio-2.0'] }).binary;

// Starts the stand-in on the bus (from start_shared_driver, so that it is there before the
// program starts); `args` as portal_stand_in.c describes them.
export async function start_portal_stand_in(bus, args = []) {
  const child = start(stand_in_binary(), args, {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  await wait_until(() => child.output.includes('ready org.freedesktop.portal.Desktop') || child.exitCode !== null, {
    timeout_ms: 10000,
    what: 'the portal stand-in on the session bus',
  });
  if (child.exitCode !== null) throw new Error(`the portal stand-in failed: ${child.output}`);
  return {
    // The calls so far, in order, each as its method and its key=value fields.
    calls: () =>
      [...child.output.matchAll(/^call (\S+)(.*)$/gm)].map(([, method, rest]) => ({
        method,
        ...Object.fromEntries([...rest.matchAll(/ (\w+)=(\S*)/g)].map(([, key, value]) => [key, value])),
      })),
    output: () => child.output,
    // What the desktop does when its user presses the shortcut, or binds it to other keys.
    activate: (id) => child.stdin.write(`activate ${id}\n`),
    change: (trigger) => child.stdin.write(`change ${trigger}\n`),
    stop: () => stop(child),
  };
}
