import { imageExtension } from '../lib/holsterSaving';
import type { ImageFormat, SaveMode } from '../state/types';

export function extensionFor(mode: SaveMode, format: ImageFormat = 'png'): string {
  return mode === 'image' ? imageExtension(format) : '.txt';
}

// The name the host gives the file: the extension is added unless already there in any case
// (".jpeg" counts for a JPEG).
export function savedFileName(name: string, mode: SaveMode, format: ImageFormat = 'png'): string {
  const lower = name.toLowerCase();
  if (mode === 'image' && format === 'jpeg' && lower.endsWith('.jpeg')) return name;
  const extension = extensionFor(mode, format);
  return lower.endsWith(extension) ? name : name + extension;
}
