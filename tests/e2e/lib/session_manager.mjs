// A stand-in for the desktop's session manager on a run's session bus
// (tests/e2e/tools/session_manager_stand_in.c): no session manager runs on these machines. It
// implements the published org.gnome.SessionManager client interfaces, records every call it
// gets, and ends the session when told, as a logout does.
import { c_tool } from './c_tools.mjs';
import { stop } from './processes.mjs';
import { recorded_calls, start_stand_in } from './stand_in.mjs';

const stand_in_binary = () =>
  c_tool('tests/e2e/tools/session_manager_stand_in.c', { modules: ['gio-2.0'] }).binary;

// Starts the stand-in on the bus (from start_shared_driver, so that it is there before the
// program starts).
export async function start_session_manager_stand_in(bus) {
  const child = await start_stand_in(stand_in_binary(), [], bus, 'org.gnome.SessionManager', 'the session manager stand-in');
  return {
    calls: () => recorded_calls(child.output),
    output: () => child.output,
    logout: () => child.stdin.write('logout\n'),
    stop: () => stop(child),
  };
}
