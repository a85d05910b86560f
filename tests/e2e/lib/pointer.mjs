// Real X pointer input, as a user's mouse gives it: the program receives the same events a
// person's hand would produce, which synthetic page events cannot stand in for (window moves
// and the toolkit's own drag and drop).
import { c_tool } from './c_tools.mjs';
import { run, sleep } from './processes.mjs';
import { find_window, window_geometry } from './x11.mjs';

async function xdotool(display, args) {
  const result = await run('xdotool', args, { env: { ...process.env, DISPLAY: display }, timeout_ms: 10000 });
  if (result.code !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${result.stderr.trim()}`);
  return result.stdout;
}

export async function pointer_position(display) {
  const out = await xdotool(display, ['getmouselocation', '--shell']);
  const read = (key) => Number(new RegExp(`^${key}=(-?\\d+)`, 'm').exec(out)[1]);
  return { x: read('X'), y: read('Y') };
}

export const move_to = (display, x, y) =>
  xdotool(display, ['mousemove', String(Math.round(x)), String(Math.round(y))]);
export const press = (display) => xdotool(display, ['mousedown', '1']);
export const release = (display) => xdotool(display, ['mouseup', '1']);

// A real click at the centre of the page's element `selector`; the pointer then leaves the
// window's content, so that nothing stays hovered.
export async function click_at(app, selector) {
  const at = await element_centre(app, selector);
  await move_to(app.display, at.x, at.y);
  await sleep(50);
  await press(app.display);
  await release(app.display);
  await move_to(app.display, 5, 5);
}

// Moves in small steps so that every part of the way is seen, as a hand moves.
export async function glide(display, from, to, { steps = 12, pause_ms = 20 } = {}) {
  for (let i = 1; i <= steps; i++) {
    await move_to(display, from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await sleep(pause_ms);
  }
}

// Press at `from`, glide to `to`, release there. A toolkit drag and drop starts only once the
// web page has answered the first moves, so the pointer lingers at the target with a few small
// moves before the release: the target then surely sees the pointer over it. With `until`, it
// lingers (up to `linger_ms`) until that says the target shows the drag, as a hand waits for
// the highlight on a busy machine; the release comes either way, and the test judges the result.
export async function drag(display, from, to, { until = null, linger_ms = 5000, ...glide_options } = {}) {
  await move_to(display, from.x, from.y);
  await sleep(50);
  await press(display);
  await sleep(50);
  await glide(display, from, to, glide_options);
  const lingering_ends = Date.now() + linger_ms;
  for (let moves = 0; ; ++moves) {
    await sleep(100);
    await move_to(display, to.x + (moves % 2 === 0 ? 1 : 0), to.y);
    if (moves < 3) continue;
    if (!until || (await until()) || Date.now() > lingering_ends) break;
  }
  await sleep(100);
  await release(display);
  await sleep(50);
}

// The middle of the element matched by `selector`, in root-window coordinates. The page fills
// the frameless window, so page coordinates are offsets from the window's corner.
export async function element_centre(app, selector, { dy = 0 } = {}) {
  const rect = await app.script(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2, scale: window.devicePixelRatio };`,
    selector,
  );
  const at = await window_geometry(app.display, await find_window(app.display));
  return { x: at.x + rect.x * rect.scale, y: at.y + (rect.y + dy) * rect.scale };
}

// The name of the pointer shape shown now, as the cursor theme names it ('' for a nameless one).
export async function pointer_shape(display) {
  const tool = c_tool('tests/e2e/tools/pointer_shape.c', { libs: ['-lX11', '-lXfixes'] }).binary;
  const result = await run(tool, [], { env: { ...process.env, DISPLAY: display }, timeout_ms: 10000 });
  if (result.code !== 0) throw new Error(`pointer_shape failed: ${result.stderr.trim()}`);
  return result.stdout.trim();
}
