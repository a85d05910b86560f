// The other program in a drag and drop: a small GTK window that offers bytes under one target
// when dragged (as a file manager or a web browser does), or that takes a dropped file list (as a
// file manager's folder does). Driven by real pointer input through xdotool.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { c_tool } from './c_tools.mjs';
import { start, stop, wait_until } from './processes.mjs';
import { find_window, window_geometry } from './x11.mjs';

function helper() {
  const tool = c_tool('tests/e2e/tools/dnd_helper.c', { modules: ['gtk+-3.0'] });
  return { dir: tool.dir, output: tool.binary };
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
