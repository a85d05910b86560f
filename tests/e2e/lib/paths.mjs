// Locations inside the repository, and a fresh set of user folders for one program run.
import { fileURLToPath } from 'node:url';
import { mkdtempSync, mkdirSync, rmSync, chmodSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const REPO_ROOT = fileURLToPath(new URL('../../../', import.meta.url));
export const ARTIFACTS_DIR = path.join(REPO_ROOT, 'tests', 'e2e', '.artifacts');
export const APP_ID = 'com.kelvarn.app';

// The program under test; KELVARN_BINARY points elsewhere (e.g. an installed build).
export function program_binary() {
  return process.env.KELVARN_BINARY || path.join(REPO_ROOT, 'build', 'kelvarn');
}

// HOME and the XDG folders of one run, so that no run sees another's files or the user's own.
export function make_user_dirs() {
  const root = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-e2e-'));
  const dirs = {
    root,
    home: path.join(root, 'home'),
    data: path.join(root, 'data'),
    config: path.join(root, 'config'),
    cache: path.join(root, 'cache'),
    runtime: path.join(root, 'runtime'),
  };
  for (const key of ['home', 'data', 'config', 'cache', 'runtime']) mkdirSync(dirs[key]);
  chmodSync(dirs.runtime, 0o700);
  dirs.app_data = path.join(dirs.data, APP_ID);
  // The engine's helper processes may still write their caches for a moment after the program
  // ended: removal is tried again rather than failing over a folder that just gained a file.
  dirs.remove = () => rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  return dirs;
}

export function user_env(dirs, display, extra = {}) {
  const env = { ...process.env };
  // Nothing from the caller's desktop session may leak into the program.
  for (const key of ['WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XAUTHORITY']) delete env[key];
  return {
    ...env,
    DISPLAY: display,
    GDK_BACKEND: 'x11',
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_CONFIG_HOME: dirs.config,
    XDG_CACHE_HOME: dirs.cache,
    XDG_RUNTIME_DIR: dirs.runtime,
    NO_AT_BRIDGE: '1',
    // Every run starts with an empty cache folder, so the renderer's shader cache saves nothing;
    // left on, it is written by the engine's helpers after the program has gone.
    MESA_SHADER_CACHE_DISABLE: 'true',
    ...extra,
  };
}
