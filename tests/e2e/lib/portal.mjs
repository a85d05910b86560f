// A stand-in for the desktop portal on a run's session bus (tests/e2e/tools/portal_stand_in.c):
// no desktop portal with global shortcuts runs on these machines. It implements the published
// GlobalShortcuts and host Registry interfaces, records every call it gets, and emits Activated
// and ShortcutsChanged when told, as a desktop does when its user presses or rebinds the keys.
import { c_tool } from './c_tools.mjs';
import { stop } from './processes.mjs';
import { recorded_calls, start_stand_in } from './stand_in.mjs';

const stand_in_binary = () => c_tool('tests/e2e/tools/portal_stand_in.c', { modules: ['gio-2.0'] }).binary;

// Starts the stand-in on the bus (from start_shared_driver, so that it is there before the
// program starts); `args` as portal_stand_in.c describes them.
export async function start_portal_stand_in(bus, args = []) {
  const child = await start_stand_in(stand_in_binary(), args, bus, 'org.freedesktop.portal.Desktop', 'the portal stand-in');
  return {
    calls: () => recorded_calls(child.output),
    output: () => child.output,
    // What the desktop does when its user presses the shortcut, or binds it to other keys.
    activate: (id) => child.stdin.write(`activate ${id}\n`),
    change: (trigger) => child.stdin.write(`change ${trigger}\n`),
    stop: () => stop(child),
  };
}
