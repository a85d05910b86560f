import type { SaveMode } from '../state/types';

export function extensionFor(mode: SaveMode): '.png' | '.txt' {
  return mode === 'image' ? '.png' : '.txt';
}

// The name the host gives the file: the extension is added unless already there in any case.
export function savedFileName(name: string, mode: SaveMode): string {
  const extension = extensionFor(mode);
  return name.toLowerCase().endsWith(extension) ? name : name + extension;
}
