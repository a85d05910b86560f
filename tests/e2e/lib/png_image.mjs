// A strict reader of the PNG files the program writes: every chunk's CRC is checked, and the
// pixels of 8-bit RGB/RGBA (and 16-bit RGBA, reduced to 8 bits) non-interlaced files come back
// as 8-bit RGBA rows, top to bottom. Anything else is an error: a test must not pass on a file
// it could not read.
import { inflateSync, crc32 } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 2: 3, 6: 4 };

export function has_png_signature(bytes) {
  return bytes.length >= 8 && bytes.subarray(0, 8).equals(SIGNATURE);
}

// The chunks in file order, each {type, data}; throws on a bad CRC or a short file.
export function png_chunks(bytes) {
  if (!has_png_signature(bytes)) throw new Error('not a PNG file: the signature is missing');
  const chunks = [];
  let at = 8;
  while (at < bytes.length) {
    if (at + 12 > bytes.length) throw new Error(`truncated chunk header at offset ${at}`);
    const length = bytes.readUInt32BE(at);
    const end = at + 12 + length;
    if (end > bytes.length) throw new Error(`chunk at offset ${at} runs past the end of the file`);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const crc = bytes.readUInt32BE(at + 8 + length);
    if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== crc) throw new Error(`bad CRC in ${type}`);
    chunks.push({ type, data: bytes.subarray(at + 8, at + 8 + length) });
    at = end;
    if (type === 'IEND') break;
  }
  if (chunks.length === 0 || chunks[0].type !== 'IHDR') throw new Error('IHDR is not the first chunk');
  if (chunks.at(-1).type !== 'IEND') throw new Error('the file does not end with IEND');
  if (at !== bytes.length) throw new Error(`${bytes.length - at} bytes after IEND`);
  return chunks;
}

export function png_header(bytes) {
  const ihdr = png_chunks(bytes)[0].data;
  if (ihdr.length !== 13) throw new Error(`IHDR holds ${ihdr.length} bytes, not 13`);
  return {
    width: ihdr.readUInt32BE(0),
    height: ihdr.readUInt32BE(4),
    bit_depth: ihdr[8],
    colour_type: ihdr[9],
    interlace: ihdr[12],
  };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; `bpp` is the bytes per pixel.
function unfilter(data, height, stride, bpp) {
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y += 1) {
    const filter = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const at = y * stride;
    for (let x = 0; x < stride; x += 1) {
      const a = x >= bpp ? out[at + x - bpp] : 0;
      const b = y > 0 ? out[at - stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[at - stride + x - bpp] : 0;
      const predictors = [0, a, b, (a + b) >> 1, paeth(a, b, c)];
      if (filter > 4) throw new Error(`unknown filter ${filter} on row ${y}`);
      out[at + x] = (row[x] + predictors[filter]) & 0xff;
    }
  }
  return out;
}

// {width, height, colour_type, bit_depth, pixels}: pixels as 8-bit RGBA.
export function decode_png(bytes) {
  const header = png_header(bytes);
  const { width, height, bit_depth, colour_type, interlace } = header;
  const channels = CHANNELS[colour_type];
  if (!channels || ![8, 16].includes(bit_depth) || interlace !== 0) {
    throw new Error(`unsupported PNG: colour type ${colour_type}, depth ${bit_depth}, interlace ${interlace}`);
  }
  const chunks = png_chunks(bytes);
  const idat = Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data));
  const sample_bytes = bit_depth / 8;
  const bpp = channels * sample_bytes;
  const stride = width * bpp;
  const data = inflateSync(idat);
  if (data.length !== height * (stride + 1)) {
    throw new Error(`image data holds ${data.length} bytes, not ${height * (stride + 1)}`);
  }
  const raw = unfilter(data, height, stride, bpp);
  const pixels = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i += 1) {
    for (let ch = 0; ch < 4; ch += 1) {
      // The high byte of a 16-bit sample is its 8-bit value for samples made by widening.
      pixels[i * 4 + ch] = ch < channels ? raw[i * bpp + ch * sample_bytes] : 0xff;
    }
  }
  return { ...header, pixels };
}

// A readable account of the first pixels that differ, for assertion messages.
export function pixel_differences(actual, expected, width, limit = 5) {
  const found = [];
  const count = Math.max(actual.length, expected.length) / 4;
  for (let i = 0; i < count && found.length < limit; i += 1) {
    const a = [...actual.subarray(i * 4, i * 4 + 4)];
    const e = [...expected.subarray(i * 4, i * 4 + 4)];
    if (a.join() !== e.join()) found.push(`(${i % width},${Math.floor(i / width)}): got ${a} expected ${e}`);
  }
  return found.join('; ');
}
