// X11 views of the program's window, the way a user or a window manager sees it.
import { c_tool } from './c_tools.mjs';
import { run, wait_until } from './processes.mjs';

async function x(command, args, display) {
  const result = await run(command, args, { env: { ...process.env, DISPLAY: display }, timeout_ms: 10000 });
  if (result.code !== 0) {
    throw new Error(`${command} ${args.join(' ')} failed (${result.code}): ${result.stderr.trim()}`);
  }
  return result.stdout;
}

// Tooltips, menus and GTK's drag-and-drop helper (a 1x1 window kept at -99,-99) are
// override-redirect windows: they bypass any window manager, carry the program's title too, and
// a tooltip maps whenever the pointer rests on a titled element. A top-level window never is
// one, with or without a window manager. A window gone meanwhile counts as one of them.
async function bypasses_window_manager(display, id) {
  const out = await run('xwininfo', ['-id', id], { env: { ...process.env, DISPLAY: display } });
  return out.code !== 0 || /Override Redirect State:\s*yes/.test(out.stdout);
}

// Every X window titled `title`, mapped or not, as sorted ids: what the program has made so far.
export async function windows_titled(display, title = 'Kelvarn') {
  const out = await run('xdotool', ['search', '--name', `^${title}$`], {
    env: { ...process.env, DISPLAY: display },
  });
  return out.stdout.split('\n').filter(Boolean).sort();
}

// The visible top-level window titled `title` (GTK also keeps a hidden 10x10 leader window,
// and maps tooltips and menus of the same title).
export async function find_window(display, title = 'Kelvarn', timeout_ms = 15000) {
  return wait_until(
    async () => {
      const out = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], {
        env: { ...process.env, DISPLAY: display },
      });
      const ids = out.stdout.split('\n').filter(Boolean);
      const passing = await Promise.all(ids.map((id) => bypasses_window_manager(display, id)));
      const top_level = ids.filter((_, index) => !passing[index]);
      return top_level.length === 1 ? top_level[0] : null;
    },
    { timeout_ms, what: `one visible top-level window titled "${title}"` },
  );
}

// Position and size of the window's X window, in root coordinates.
export async function window_geometry(display, id) {
  const out = await x('xwininfo', ['-id', id], display);
  const read = (label) => {
    const match = new RegExp(`${label}:\\s+(-?\\d+)`).exec(out);
    if (!match) throw new Error(`xwininfo gave no ${label}`);
    return Number(match[1]);
  };
  return {
    x: read('Absolute upper-left X'),
    y: read('Absolute upper-left Y'),
    width: read('Width'),
    height: read('Height'),
  };
}

// What the window asks a window manager for, from _MOTIF_WM_HINTS: undecorated when the
// decorations flag (bit 1 of the flags) is set and the decorations field is 0.
export async function is_undecorated(display, id) {
  const out = await x('xprop', ['-id', id, '-notype', '_MOTIF_WM_HINTS'], display);
  // xprop prints the fields in hexadecimal ("0x2, 0x0, 0x0, ..."); Number() reads both forms.
  const match = /_MOTIF_WM_HINTS\s*=\s*((?:0x[\da-f]+|\d+)(?:\s*,\s*(?:0x[\da-f]+|\d+))*)/i.exec(out);
  if (!match) return false;
  const [flags, , decorations] = match[1].split(',').map((field) => Number(field.trim()));
  return (flags & 2) !== 0 && decorations === 0;
}

export async function resize_window(display, id, width, height) {
  await x('xdotool', ['windowsize', id, String(width), String(height)], display);
}

// A tiny Xlib program that sends WM_DELETE_WINDOW, so that a close works without a window manager.
// Built on first use; a test that times its close builds it beforehand.
export const build_close_helper = () => c_tool('tests/e2e/tools/send_wm_delete.c', { libs: ['-lX11'] }).binary;

// Asks the window to close the way a window manager's close button or Alt+F4 would.
export async function request_close(display, id) {
  await x(build_close_helper(), [id], display);
}
