// A real window manager (openbox) on the test display, for behaviour that only a window manager
// gives: minimising, and its own rules for placing windows.
import { after } from 'node:test';
import { start, stop, run, wait_until } from './processes.mjs';

let running = null;

export async function start_window_manager(display) {
  if (running) return running;
  const env = { ...process.env, DISPLAY: display };
  const child = start('openbox', ['--sm-disable'], { env });
  await wait_until(async () => (await run('wmctrl', ['-m'], { env, timeout_ms: 3000 })).code === 0, {
    timeout_ms: 15000,
    what: `openbox to manage the display (${child.output.trim()})`,
  });
  running = child;
  after(() => stop_window_manager());
  return child;
}

export async function stop_window_manager() {
  const child = running;
  running = null;
  await stop(child);
}

// The ICCCM state the window manager keeps for a client window: 'Normal', 'Iconic' or null.
export async function wm_state(display, id) {
  const out = await run('xprop', ['-id', id, 'WM_STATE'], { env: { ...process.env, DISPLAY: display } });
  const match = /window state:\s*(\w+)/i.exec(out.stdout);
  return match ? match[1] : null;
}

// Whether the X window is mapped and all its ancestors too (what a user can see).
export async function map_state(display, id) {
  const out = await run('xwininfo', ['-id', id], { env: { ...process.env, DISPLAY: display } });
  return /Map State:\s*(\w+)/.exec(out.stdout)?.[1] ?? null;
}
