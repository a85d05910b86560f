import type { SaveMode } from '../state/types';

const pad2 = (value: number) => String(value).padStart(2, '0');

// Local date and time, e.g. "screenshot-2025-03-07-091502": sorts by time and holds no
// character that a file name cannot.
export function defaultFileName(mode: SaveMode, now: Date = new Date()): string {
  const prefix = mode === 'image' ? 'screenshot-' : 'note-';
  const date = `${now.getFullYear()}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
  const time = `${pad2(now.getHours())}${pad2(now.getMinutes())}${pad2(now.getSeconds())}`;
  return `${prefix}${date}-${time}`;
}
