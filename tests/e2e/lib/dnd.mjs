// The other program in a drag and drop: a small GTK window that offers bytes under one target
// when dragged (as a file manager or a web browser does), or that takes a dropped file list (as a
// file manager's folder does). Driven by real pointer input through xdotool.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO_ROOT } from './paths.mjs';
import { start, stop, wait_until } from './processes.mjs';
import { find_window, window_geometry } from './x11.mjs';

let built = null;

function helper() {
  if (built) return built;
  const dir = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-e2e-dnd-'));
  const output = path.join(dir, 'dnd_helper');
  const source = path.join(REPO_ROOT, 'tests', 'e2e', 'tools', 'dnd_helper.c');
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'gtk+-3.0'], { encoding: 'utf8' })
    .trim()
    .split(/\s+/);
  execFileSync('cc', ['-O2', '-o', output, source, ...flags], { stdio: 'pipe', timeout: 120000 });
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  built = { dir, output };
  return built;
}

async function open(display, args, title) {
  const child = start(helper().output, args, { env: { ...process.env, DISPLAY: display } });
  await wait_until(() => child.output.includes('ready'), { timeout_ms: 15000, what: `the ${title} window` });
  const id = await find_window(display, title);
  const at = await window_geometry(display, id);
  return {
    child,
    // The middle of its window, in root coordinates.
    centre: { x: at.x + at.width / 2, y: at.y + at.height / 2 },
    output: () => child.output,
    close: () => stop(child),
  };
}

let offers = 0;

// A window that offers, when dragged, each [target, bytes] pair in the owner's order.
export function drag_source(display, ...pairs) {
  const args = ['source'];
  for (const [target, bytes] of pairs) {
    const file = path.join(helper().dir, `offer-${process.pid}-${(offers += 1)}`);
    writeFileSync(file, bytes);
    args.push(target, file);
  }
  return open(display, args, 'dnd-source');
}

// A window that takes dropped file lists; `uris()` lists what it was given so far.
export async function drop_target(display) {
  const window = await open(display, ['target'], 'dnd-target');
  return {
    ...window,
    uris: () => [...window.output().matchAll(/^uri (.*)$/gm)].map((match) => match[1]),
  };
}

export const file_uri = (p) => 'file://' + p.split('/').map(encodeURIComponent).join('/');
