import { describe, expect, it } from 'vitest';
import { pngSize } from './pngSize';

// A PNG's first 24 bytes: signature, the header chunk's length and type, width and height.
function header({
  width = 64,
  height = 48,
  length = 13,
  type = 'IHDR',
  signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a],
} = {}): string {
  const bytes = new Uint8Array(33);
  bytes.set(signature, 0);
  const view = new DataView(bytes.buffer);
  view.setUint32(8, length);
  bytes.set([...type].map((c) => c.charCodeAt(0)), 12);
  view.setUint32(16, width);
  view.setUint32(20, height);
  return btoa(String.fromCharCode(...bytes));
}

// The start of the 64×48 screenshot fixture as the clipboard gives it.
const FIXTURE = 'iVBORw0KGgoAAAANSUhEUgAAAEAAAAAwCAYAAAChS3wfAAAABGdBTUEAALGP';

describe('pngSize', () => {
  it.each([
    ['the fixture', FIXTURE, { width: 64, height: 48 }],
    ['a 4K screenshot', header({ width: 3840, height: 2160 }), { width: 3840, height: 2160 }],
    ['the largest size allowed', header({ width: 0x7fffffff, height: 1 }), { width: 0x7fffffff, height: 1 }],
    ['no PNG signature', header({ signature: [0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 0x4a, 0x46] }), null],
    ['another chunk first', header({ type: 'IDAT' }), null],
    ['a header chunk of the wrong length', header({ length: 12 }), null],
    ['a zero width', header({ width: 0 }), null],
    ['a height over the limit', header({ height: 0x80000000 }), null],
    ['too short a text', FIXTURE.slice(0, 31), null],
    ['no base64 at all', '%%%%'.repeat(10), null],
    ['an empty text', '', null],
  ])('reads %s', (_label, base64, expected) => {
    expect(pngSize(base64)).toEqual(expected);
  });
});
