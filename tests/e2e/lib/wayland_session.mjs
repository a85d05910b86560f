// A real Wayland session for one test: sway, a wlroots compositor, on its headless backend (no
// screen, no input devices), with XWayland for the program's X11 window and wl-clipboard's
// wl-copy as another program copying. The compositor offers its data-control protocol, so the
// program can read the clipboard through it.
//
// sway refuses to run as root; a root test runs it (and so XWayland) as the user `nobody` and
// lets itself onto XWayland's display with xhost.
import { execFileSync } from 'node:child_process';
import { chownSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO_ROOT } from './paths.mjs';
import { run, start, stop, wait_until } from './processes.mjs';

const COMPOSITOR_USER = { name: 'nobody', group: 'nogroup' };

function as_compositor_user(command, args) {
  if (process.getuid() !== 0) return [command, args];
  return [
    'setpriv',
    [`--reuid=${COMPOSITOR_USER.name}`, `--regid=${COMPOSITOR_USER.group}`, '--clear-groups', command, ...args],
  ];
}

async function user_ids(name) {
  const uid = await run('id', ['-u', name]);
  const gid = await run('id', ['-g', name]);
  return { uid: Number(uid.stdout.trim()), gid: Number(gid.stdout.trim()) };
}

export async function start_wayland_session() {
  // Its own folder in the temporary folder: the test's own folders are closed to other users.
  const runtime = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-wayland-'));
  const display_file = path.join(runtime, 'x-display');
  const config = path.join(runtime, 'config');
  writeFileSync(config, `xwayland force\nexec sh -c 'echo "$DISPLAY" > "${display_file}"'\n`);
  if (process.getuid() === 0) {
    const { uid, gid } = await user_ids(COMPOSITOR_USER.name);
    chownSync(runtime, uid, gid);
  }
  const env = {
    PATH: process.env.PATH,
    HOME: runtime,
    XDG_RUNTIME_DIR: runtime,
    WLR_BACKENDS: 'headless',
    WLR_HEADLESS_OUTPUTS: '1',
    WLR_LIBINPUT_NO_DEVICES: '1',
    WLR_RENDERER: 'pixman',
  };
  const [command, args] = as_compositor_user('sway', ['-c', config]);
  const compositor = start(command, args, { env });
  const session = {
    runtime,
    compositor,
    async stop() {
      await stop(compositor);
      rmSync(runtime, { recursive: true, force: true });
    },
  };
  try {
    await wait_until(
      () => {
        if (compositor.exitCode !== null) throw new Error(`sway ended: ${compositor.output.trim()}`);
        const names = readdirSync(runtime);
        const socket = names.find((name) => /^wayland-\d+$/.test(name));
        const ipc = names.find((name) => /^sway-ipc\..*\.sock$/.test(name));
        if (!socket || !ipc || !existsSync(display_file)) return false;
        const x_display = readFileSync(display_file, 'utf8').trim();
        if (!x_display) return false;
        Object.assign(session, {
          wayland_display: path.join(runtime, socket),
          ipc_socket: path.join(runtime, ipc),
          x_display,
        });
        return true;
      },
      { timeout_ms: 20000, what: 'sway with XWayland to start' },
    );
    if (process.getuid() === 0) {
      const [xhost, xhost_args] = as_compositor_user('xhost', ['+si:localuser:root']);
      await wait_until(
        async () => (await run(xhost, xhost_args, { env: { ...env, DISPLAY: session.x_display }, timeout_ms: 5000 })).code === 0,
        { timeout_ms: 15000, what: 'XWayland to let the test in' },
      );
    }
    return session;
  } catch (error) {
    await session.stop();
    throw error;
  }
}

// The environment of a Wayland session as a desktop sets it, for the program on XWayland.
export function session_env(session, desktop = 'sway') {
  return {
    DISPLAY: session.x_display,
    WAYLAND_DISPLAY: session.wayland_display,
    XDG_SESSION_TYPE: 'wayland',
    XDG_CURRENT_DESKTOP: desktop,
  };
}

// A command to the compositor, as swaymsg gives it; answers its parsed reply.
export async function sway_command(session, ...args) {
  const reply = await run('swaymsg', ['--raw', ...args], {
    env: { ...process.env, SWAYSOCK: session.ipc_socket },
    timeout_ms: 5000,
  });
  if (reply.code !== 0) throw new Error(`swaymsg ${args.join(' ')} failed: ${reply.stderr}${reply.stdout}`);
  return JSON.parse(reply.stdout);
}

// The window with the keyboard focus, as the compositor says: {app_id, class, name} or null.
export async function focused_window(session) {
  const tree = await sway_command(session, '-t', 'get_tree');
  const walk = (node) => {
    if (node.focused && node.type === 'con') {
      return { app_id: node.app_id ?? null, class: node.window_properties?.class ?? null, name: node.name };
    }
    for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) {
      const found = walk(child);
      if (found) return found;
    }
    return null;
  };
  return walk(tree);
}

const wayland_client_env = (session) => ({
  PATH: process.env.PATH,
  WAYLAND_DISPLAY: session.wayland_display,
  XDG_RUNTIME_DIR: session.runtime,
});

// Another Wayland program copies: wl-copy holds the clipboard until something else takes it.
export function wl_copy(session, type, file) {
  return start('sh', ['-c', 'exec wl-copy --foreground --type "$1" < "$2"', 'wl-copy', type, file], {
    env: wayland_client_env(session),
  });
}

// The Wayland clipboard's text as another program reads it (wl-paste), or null.
export async function wl_paste(session) {
  const pasted = await run('wl-paste', ['--no-newline'], { env: wayland_client_env(session), timeout_ms: 5000 });
  return pasted.code === 0 ? pasted.stdout : null;
}

let owner_tool = null;

// tests/e2e/tools/wayland_clipboard_owner.c, built once per run with the protocol code generated
// from the program's own copy of the protocol description.
function hostile_owner_tool() {
  if (owner_tool) return owner_tool;
  const dir = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-e2e-wayland-owner-'));
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  const xml = path.join(REPO_ROOT, 'protocols', 'wlr-data-control-unstable-v1.xml');
  const header = path.join(dir, 'wlr-data-control-unstable-v1-client-protocol.h');
  const code = path.join(dir, 'wlr-data-control-unstable-v1-protocol.c');
  execFileSync('wayland-scanner', ['client-header', xml, header]);
  execFileSync('wayland-scanner', ['private-code', xml, code]);
  const output = path.join(dir, 'wayland_clipboard_owner');
  const source = path.join(REPO_ROOT, 'tests', 'e2e', 'tools', 'wayland_clipboard_owner.c');
  execFileSync('cc', ['-O2', '-Wall', `-I${dir}`, '-o', output, source, code, '-lwayland-client'], {
    stdio: 'pipe',
    timeout: 120000,
  });
  owner_tool = output;
  return output;
}

// A hostile Wayland program holding the clipboard (see the tool for the modes), once the
// compositor holds its selection.
export async function hostile_owner(session, mode) {
  const child = start(hostile_owner_tool(), [mode], { env: wayland_client_env(session) });
  try {
    await wait_until(
      () => {
        if (child.exitCode !== null) throw new Error(`the ${mode} owner ended: ${child.output}`);
        return child.output.includes('ready');
      },
      { timeout_ms: 20000, what: `the ${mode} owner to take the clipboard` },
    );
  } catch (error) {
    await stop(child);
    throw error;
  }
  return child;
}
