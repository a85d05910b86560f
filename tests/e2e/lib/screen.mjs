// What the X server really shows of a window, for faults that the page's own view cannot see
// (a layer that is laid out but never drawn to the screen).
import { execFile } from 'node:child_process';
import { decode_png } from './png_image.mjs';
import { wait_until } from './processes.mjs';
import { window_geometry } from './x11.mjs';

// The window's pixels as the screen shows them: {width, height, rgb}.
export async function window_pixels(display, id) {
  const { width, height } = await window_geometry(display, id);
  const shot = await new Promise((resolve) => {
    execFile(
      'import',
      ['-display', display, '-window', id, '-depth', '8', 'rgb:-'],
      { encoding: 'buffer', maxBuffer: 1 << 26, timeout: 15000 },
      (error, stdout, stderr) => resolve({ error, stdout, stderr: stderr.toString() }),
    );
  });
  if (shot.error) throw new Error(`import failed: ${shot.stderr.trim() || shot.error.message}`);
  if (shot.stdout.length !== width * height * 3) {
    throw new Error(`import gave ${shot.stdout.length} bytes for a ${width}x${height} window`);
  }
  return { width, height, rgb: shot.stdout };
}

// The share of pixels inside `rect` (window coordinates) that differ between two captures.
export function changed_share(before, after, rect) {
  const x0 = Math.max(0, Math.floor(rect.x));
  const y0 = Math.max(0, Math.floor(rect.y));
  const x1 = Math.min(before.width, Math.ceil(rect.x + rect.width));
  const y1 = Math.min(before.height, Math.ceil(rect.y + rect.height));
  let changed = 0;
  let total = 0;
  for (let y = y0; y < y1; y += 1) {
    for (let x = x0; x < x1; x += 1) {
      const at = (y * before.width + x) * 3;
      const delta =
        Math.abs(before.rgb[at] - after.rgb[at]) +
        Math.abs(before.rgb[at + 1] - after.rgb[at + 1]) +
        Math.abs(before.rgb[at + 2] - after.rgb[at + 2]);
      if (delta > 24) changed += 1;
      total += 1;
    }
  }
  return total === 0 ? 0 : changed / total;
}

// The page as the engine draws it at this moment (not what the screen shows), in the form of
// `window_pixels`.
export async function page_pixels(app) {
  const png = decode_png(Buffer.from(await app.session.takeScreenshot(), 'base64'));
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0; i < png.width * png.height; i += 1) png.pixels.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return { width: png.width, height: png.height, rgb };
}

// The window's pixels once the screen shows the page as it is now, to the pixel: under load the
// screen lags the page, by seconds at times, so a picture taken "before" a change may still show
// the one before it, or an empty window just after the start. (A blinking caret may be caught in
// another phase than the page's; the next look agrees.)
export async function caught_up_pixels(app, window_id, timeout_ms = 15000) {
  let screen = null;
  let share = null;
  await wait_until(
    async () => {
      screen = await window_pixels(app.display, window_id);
      const page = await page_pixels(app);
      if (page.width !== screen.width || page.height !== screen.height) return false;
      share = changed_share(screen, page, { x: 0, y: 0, width: screen.width, height: screen.height });
      return share === 0;
    },
    { timeout_ms, what: 'the screen to show the page as it is now' },
  ).catch((error) => {
    throw new Error(`${error.message} (at the last look ${share} of the window differed)`);
  });
  return screen;
}

// The colour of one pixel of a capture, as [r, g, b].
export function pixel_at(shot, x, y) {
  const at = (Math.round(y) * shot.width + Math.round(x)) * 3;
  return [shot.rgb[at], shot.rgb[at + 1], shot.rgb[at + 2]];
}

// Whether two colours are the same but for rounding in the drawing.
export const same_colour = (a, b) => a.every((channel, i) => Math.abs(channel - b[i]) <= 6);
