// Hostile owners of the X clipboard against the real program: garbage, truncated and absurdly
// large images, owners that never answer or stall a transfer. Every get_clipboard_image call
// comes back with null (or the buffer refusal), the program keeps running and reads the next good
// image, and its memory does not balloon.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { deflateSync, crc32 } from 'node:zlib';
import { randomBytes } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { Clipboard } from '../e2e/lib/clipboard.mjs';
import { png_chunks } from '../e2e/lib/png_image.mjs';
import { REPO_ROOT } from '../e2e/lib/paths.mjs';
import { is_alive, sleep, start, stop, wait_until } from '../e2e/lib/processes.mjs';
import { program_test } from './lib/app_run.mjs';
import { figure } from './lib/mode.mjs';
import { x11_tool } from './lib/tools.mjs';

const GOOD_PNG = readFileSync(path.join(REPO_ROOT, 'tests', 'e2e', 'fixtures', 'shot-64x48.png'));
const REFUSAL = 'Failed to construct image buffer';
const HUGE = 100000;
// Far below what a decoded 100000 x 100000 picture would take (40 GB), far above normal use.
const GROWTH_LIMIT = 1 << 30;

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A PNG whose header states width x height (8-bit RGBA) with a valid CRC, and some real data.
function png_claiming(width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    GOOD_PNG.subarray(0, 8),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.alloc(4 << 20))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The good fixture cut in the middle of its first IDAT chunk.
function png_cut_in_idat() {
  const chunks = png_chunks(GOOD_PNG);
  const idat = chunks.find((c) => c.type === 'IDAT');
  let at = 8;
  for (const c of chunks.slice(0, chunks.indexOf(idat))) at += 12 + c.data.length;
  return GOOD_PNG.subarray(0, at + 8 + Math.floor(idat.data.length / 2));
}

// A BMP file: 14-byte file header and a 40-byte info header, then `pixels` bytes.
function bmp(width, height, bits, pixels) {
  const bytes = Buffer.alloc(14 + 40 + pixels);
  bytes.write('BM', 0, 'latin1');
  bytes.writeUInt32LE(bytes.length, 2);
  bytes.writeUInt32LE(54, 10);
  bytes.writeUInt32LE(40, 14);
  bytes.writeInt32LE(width, 18);
  bytes.writeInt32LE(height, 22);
  bytes.writeUInt16LE(1, 26);
  bytes.writeUInt16LE(bits, 28);
  return bytes;
}

// A one-pixel GIF whose screen and image then claim width x height.
function gif_claiming(width, height) {
  const bytes = Buffer.from('47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b', 'hex');
  for (const at of [6, 32]) {
    bytes.writeUInt16LE(width, at);
    bytes.writeUInt16LE(height, at + 2);
  }
  return bytes;
}

// A small JPEG whose frame header then claims width x height.
function jpeg_claiming(width, height) {
  const bytes = Buffer.from(execFileSync('convert', ['-size', '16x16', 'xc:red', 'jpg:-']));
  const frame = bytes.indexOf(Buffer.from([0xff, 0xc0]));
  assert.ok(frame > 0, 'the JPEG has a baseline frame header');
  bytes.writeUInt16BE(height, frame + 5);
  bytes.writeUInt16BE(width, frame + 7);
  return bytes;
}

const svg_claiming = (width, height) =>
  Buffer.from(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}"><rect width="100%" height="100%" fill="red"/></svg>`);

const XCLIP_CASES = [
  { name: 'garbage as image/png', target: 'image/png', bytes: () => randomBytes(65536) },
  { name: 'garbage as image/bmp', target: 'image/bmp', bytes: () => randomBytes(65536) },
  { name: 'a BMP cut in its info header', target: 'image/bmp', bytes: () => bmp(4, 3, 32, 48).subarray(0, 14 + 20) },
  { name: 'a BMP claiming 100000 x 100000 (32 bits)', target: 'image/bmp', bytes: () => bmp(HUGE, HUGE, 32, 4096) },
  { name: 'a top-down BMP claiming 100000 x 100000 (24 bits)', target: 'image/bmp', bytes: () => bmp(HUGE, -HUGE, 24, 4096) },
  { name: 'a PNG whose IHDR claims 100000 x 100000', target: 'image/png', bytes: () => png_claiming(HUGE, HUGE) },
  { name: 'a PNG claiming 2^31-1 x 1', target: 'image/png', bytes: () => png_claiming(2 ** 31 - 1, 1) },
  { name: 'a PNG cut in the middle of IDAT', target: 'image/png', bytes: png_cut_in_idat },
  // Offered only as other image types, read through the general image loader.
  { name: 'a GIF claiming 65535 x 65535', target: 'image/gif', bytes: () => gif_claiming(65535, 65535) },
  { name: 'a JPEG claiming 65500 x 65500', target: 'image/jpeg', bytes: () => jpeg_claiming(65500, 65500) },
  { name: 'an SVG claiming 100000 x 100000', target: 'image/svg+xml', bytes: () => svg_claiming(HUGE, HUGE) },
];

const OWNER_CASES = ['silent', 'lying', 'mute-data', 'incr-stall', 'incr-flood'];
// How long an owner that streams without end is left at it after the answer: a request the
// program forgot to end would take in a gigabyte or more in this time.
const FLOOD_WATCH_MS = 15000;

// Resident memory of the program and every process below it (the engine's helpers), in bytes.
function resident_bytes(root_pid) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // ended meanwhile
    }
  }
  const family = new Set([root_pid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, parent] of parents) {
      if (family.has(parent) && !family.has(pid)) {
        family.add(pid);
        grew = true;
      }
    }
  }
  let total = 0;
  for (const pid of family) {
    try {
      const match = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (match) total += Number(match[1]) * 1024;
    } catch {
      // ended meanwhile
    }
  }
  return total;
}

const mib = (bytes) => `${(bytes / (1 << 20)).toFixed(0)} MiB`;

async function hold_owner(display, mode) {
  const owner = start(x11_tool('clipboard_owner'), [mode], { env: { ...process.env, DISPLAY: display } });
  await wait_until(() => owner.output.includes('ready') || owner.exitCode !== null, {
    timeout_ms: 5000,
    what: `the ${mode} owner to take the clipboard`,
  });
  assert.match(owner.output, /ready/, `the ${mode} owner failed: ${owner.output}`);
  return owner;
}

program_test('hostile clipboard owners get null, the program stays up and its memory bounded', async (app, t) => {
  const clip = new Clipboard(app.display);
  const start_rss = resident_bytes(app.pid);
  let peak_rss = start_rss;
  const paste = async (what) => {
    const begun = Date.now();
    const outcome = await app.invoke('get_clipboard_image');
    const rss = resident_bytes(app.pid);
    peak_rss = Math.max(peak_rss, rss);
    figure(`clipboard: ${what}`, `${JSON.stringify(outcome).slice(0, 60)} after ${Date.now() - begun} ms, RSS ${mib(rss)}`);
    return outcome;
  };
  // After every hostile owner a good image must be read again, whole.
  const good_paste_works = async (after) => {
    await clip.hold_bytes('image/png', GOOD_PNG);
    const outcome = await paste(`a good PNG after ${after}`);
    assert.equal(outcome.ok, true, `the good image after ${after}: ${outcome.e}`);
    assert.equal(typeof outcome.v, 'string');
    assert.equal(Buffer.from(outcome.v, 'base64').subarray(1, 4).toString('latin1'), 'PNG');
  };
  const assert_refused = (outcome, what) => {
    assert.ok(
      (outcome.ok && outcome.v === null) || (!outcome.ok && outcome.e === REFUSAL),
      `${what}: ${JSON.stringify(outcome).slice(0, 200)}`,
    );
    assert.equal(is_alive(app.pid), true, `the program still runs after ${what}`);
  };

  try {
    for (const c of XCLIP_CASES) {
      await t.test(c.name, async () => {
        await clip.hold_bytes(c.target, c.bytes());
        assert_refused(await paste(c.name), c.name);
        await good_paste_works(c.name);
      });
    }
    for (const mode of OWNER_CASES) {
      await t.test(`an owner that is ${mode}`, async () => {
        await clip.clear();
        const owner = await hold_owner(app.display, mode);
        try {
          assert_refused(await paste(`${mode} owner`), `${mode} owner`);
          // Asked again while the first request may still hang in the toolkit.
          assert_refused(await paste(`${mode} owner, again`), `${mode} owner, again`);
          if (mode === 'incr-flood') {
            await sleep(FLOOD_WATCH_MS);
            const rss = resident_bytes(app.pid);
            peak_rss = Math.max(peak_rss, rss);
            figure(`clipboard: ${FLOOD_WATCH_MS / 1000} s later, the owner still streaming`, `RSS ${mib(rss)}`);
          }
        } finally {
          await stop(owner);
        }
        await good_paste_works(`the ${mode} owner`);
      });
    }
  } finally {
    await clip.clear();
  }
  const end_rss = resident_bytes(app.pid);
  figure('clipboard: RSS of the program and its helpers', `${mib(start_rss)} at start, peak ${mib(peak_rss)}, ${mib(end_rss)} at end`);
  assert.ok(peak_rss - start_rss < GROWTH_LIMIT, `memory grew by ${mib(peak_rss - start_rss)}`);
  assert.equal(await app.script('return 40 + 2'), 42, 'the page still answers');
}, { timeout: 10 * 60 * 1000 });
