// What the X server really shows of a window, for faults that the page's own view cannot see
// (a layer that is laid out but never drawn to the screen).
import { execFile } from 'node:child_process';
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

// The colour of one pixel of a capture, as [r, g, b].
export function pixel_at(shot, x, y) {
  const at = (Math.round(y) * shot.width + Math.round(x)) * 3;
  return [shot.rgb[at], shot.rgb[at + 1], shot.rgb[at + 2]];
}

// Whether two colours are the same but for rounding in the drawing.
export const same_colour = (a, b) => a.every((channel, i) => Math.abs(channel - b[i]) <= 6);
