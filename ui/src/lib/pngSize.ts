// The width and height of a PNG given as base64, read from its header chunk alone: the first 24
// bytes (32 base64 characters), whatever the size of the image.

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const IHDR = [0x49, 0x48, 0x44, 0x52];
const HEADER_CHARS = 32;

export interface ImageSize {
  width: number;
  height: number;
}

function headerBytes(base64: string): Uint8Array | null {
  if (base64.length < HEADER_CHARS) return null;
  let text: string;
  try {
    text = atob(base64.slice(0, HEADER_CHARS));
  } catch {
    return null;
  }
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

const startsWith = (bytes: Uint8Array, at: number, expected: number[]) =>
  expected.every((byte, i) => bytes[at + i] === byte);

// null for anything that is not a PNG with a sound header chunk first.
export function pngSize(base64: string): ImageSize | null {
  const bytes = headerBytes(base64);
  if (bytes === null || !startsWith(bytes, 0, SIGNATURE) || !startsWith(bytes, 12, IHDR)) return null;
  const view = new DataView(bytes.buffer);
  if (view.getUint32(8) !== 13) return null;
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  // The format allows 1 to 2^31 - 1 in each direction.
  const valid = (n: number) => n >= 1 && n <= 0x7fffffff;
  return valid(width) && valid(height) ? { width, height } : null;
}
