// get_clipboard_image against the real X clipboard, held by xclip: images come back as the base64
// text of an 8-bit RGBA PNG with exactly the pixels offered; anything else comes back as null.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { app_test } from './lib/app.mjs';
import { Clipboard } from './lib/clipboard.mjs';
import { decode_png, has_png_signature, pixel_differences } from './lib/png_image.mjs';
import { wait_until } from './lib/processes.mjs';
import { REPO_ROOT } from './lib/paths.mjs';

const FIXTURES = path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures');
const fixture = (name) => readFileSync(path.join(FIXTURES, name));

// The pixels every 4x3 fixture shows, as 8-bit RGBA.
const PIXELS = fixture('pixels-4x3.rgba');
const opaque = (rgba) => Buffer.from(rgba.map((value, i) => (i % 4 === 3 ? 255 : value)));

const IMAGES = [
  { name: 'an RGBA PNG with alpha 0, 128 and 254', target: 'image/png', file: 'rgba-4x3.png', pixels: PIXELS },
  { name: 'a 16-bit RGBA PNG', target: 'image/png', file: 'rgba16-4x3.png', pixels: PIXELS },
  { name: 'an RGB PNG', target: 'image/png', file: 'rgb-4x3.png', pixels: opaque(PIXELS) },
  { name: 'a BMP with an alpha mask', target: 'image/bmp', file: 'rgba-4x3.bmp', pixels: PIXELS },
  { name: 'a 24-bit BMP', target: 'image/bmp', file: 'rgb-4x3.bmp', pixels: opaque(PIXELS) },
];

// Offers that are no image the program can use: each must give null, never an error.
const NOT_IMAGES = [
  { name: 'text', hold: (clip) => clip.hold_text('not an image') },
  { name: 'nothing (no owner)', hold: (clip) => clip.clear() },
  { name: 'image/png holding text', hold: (clip) => clip.hold_bytes('image/png', Buffer.from('plain words')) },
  {
    name: 'image/png cut short after its header',
    hold: (clip) => clip.hold_bytes('image/png', fixture('rgba-4x3.png').subarray(0, 40)),
  },
  {
    name: 'image/png with a damaged CRC',
    hold: (clip) => {
      const bytes = Buffer.from(fixture('rgba-4x3.png'));
      bytes[29] ^= 0xff; // the CRC of IHDR
      return clip.hold_bytes('image/png', bytes);
    },
  },
  {
    name: 'image/bmp holding a bare file header',
    hold: (clip) => clip.hold_bytes('image/bmp', fixture('rgb-4x3.bmp').subarray(0, 14)),
  },
  {
    name: 'image/bmp claiming a huge size',
    hold: (clip) => {
      const bytes = Buffer.from(fixture('rgba-4x3.bmp'));
      bytes.writeInt32LE(0x7fffffff, 18); // width
      bytes.writeInt32LE(0x7fffffff, 22); // height
      return clip.hold_bytes('image/bmp', bytes);
    },
  },
];

// Standard alphabet, canonical padding, nothing else.
function assert_strict_base64(text) {
  assert.equal(typeof text, 'string', `a base64 string, not ${JSON.stringify(text)?.slice(0, 80)}`);
  assert.match(text, /^[A-Za-z0-9+/]*={0,2}$/);
  assert.equal(text.length % 4, 0, 'padded to a multiple of four');
  assert.equal(Buffer.from(text, 'base64').toString('base64'), text, 'canonical base64');
}

async function offer(clip, target, bytes) {
  await clip.hold_bytes(target, bytes);
  // The owner must list the type before the program asks for it.
  await wait_until(async () => (await clip.targets()).includes(target), {
    timeout_ms: 5000,
    what: `the clipboard to list ${target}`,
  });
}

app_test('get_clipboard_image reads the X clipboard', async (app, t) => {
  const clip = new Clipboard(app.display);
  try {
    for (const { name, target, file, pixels } of IMAGES) {
      await t.test(`${name} (${target}) gives an RGBA PNG with the same pixels`, async () => {
        await offer(clip, target, fixture(file));
        const outcome = await app.invoke('get_clipboard_image');
        assert.equal(outcome.ok, true, `the call resolves: ${JSON.stringify(outcome.e)}`);
        assert_strict_base64(outcome.v);
        const png = Buffer.from(outcome.v, 'base64');
        assert.ok(has_png_signature(png), 'the PNG signature');
        const image = decode_png(png);
        assert.deepEqual(
          { width: image.width, height: image.height, colour_type: image.colour_type, bit_depth: image.bit_depth },
          { width: 4, height: 3, colour_type: 6, bit_depth: 8 },
        );
        assert.ok(image.pixels.equals(pixels), pixel_differences(image.pixels, pixels, 4));
      });
    }

    await t.test('two calls on the same clipboard give the same text', async () => {
      await offer(clip, 'image/png', fixture('shot-64x48.png'));
      const first = await app.invoke('get_clipboard_image');
      const second = await app.invoke('get_clipboard_image');
      assert.equal(first.ok, true);
      assert_strict_base64(first.v);
      assert.equal(second.v, first.v);
    });

    for (const { name, hold } of NOT_IMAGES) {
      await t.test(`${name} gives null`, async () => {
        await hold(clip);
        assert.deepEqual(await app.invoke('get_clipboard_image'), { ok: true, v: null });
      });
    }

    await t.test('an image offered after a failed read is read again', async () => {
      await offer(clip, 'image/png', fixture('rgba-4x3.png'));
      const outcome = await app.invoke('get_clipboard_image');
      assert.ok(decode_png(Buffer.from(outcome.v, 'base64')).pixels.equals(PIXELS));
    });
  } finally {
    await clip.clear();
  }
});
