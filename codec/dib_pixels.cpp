#include "codec/dib_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "codec/little_endian.h"

namespace kelvarn {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// One channel of a bit-field pixel: where its bits sit and how to widen them to eight.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  // Number of bits in the mask; 0 marks a channel the bitmap does not have, for which read returns
  // the caller's substitute.
  int bits = 0;

  std::uint8_t read(std::uint32_t pixel, std::uint8_t absent) const {
    if (bits == 0) return absent;
    const std::uint32_t value = (pixel & mask) >> shift;
    // Wider channels keep their top eight bits: 1023 of 10 bits becomes 255. Leaving here also
    // keeps the shift below under 32.
    if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
    const std::uint32_t max = (1u << bits) - 1;
    // Scales with rounding so that the maximum maps to 255: for 5 bits, 31 gives 255 and 16 gives
    // (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
  }
};

Result<Channel> make_channel(std::uint32_t mask) {
  // Must come before the shift: a zero mask has 32 trailing zeros, and shifting a 32-bit value by
  // 32 is undefined.
  if (mask == 0) return Channel{};
  const int shift = std::countr_zero(mask);
  const std::uint32_t span = mask >> shift;
  // Accepts only an unbroken run of ones. 0x7C00 shifts down to 0x1F, and 0x1F & 0x20 is 0; 0x5000
  // shifts down to 5, and 5 & 6 is 4, so it is refused. A full 32-bit mask passes because the
  // addition wraps to 0.
  if ((span & (span + 1)) != 0) return make_error("Unsupported bitmap bit masks");
  return Channel{mask, shift, std::popcount(span)};
}

struct BitFieldReader {
  Channel red, green, blue, alpha;
  bool bgra32 = false;  // the common layout, copied without per-channel arithmetic
};

Result<BitFieldReader> make_reader(const DibHeader& header) {
  const ChannelMasks& m = header.masks;
  BitFieldReader reader;
  for (auto [mask, channel] :
       {std::pair{m.red, &reader.red}, std::pair{m.green, &reader.green},
        std::pair{m.blue, &reader.blue}, std::pair{m.alpha, &reader.alpha}}) {
    auto made = make_channel(mask);
    if (!made) return made.failure();
    *channel = *made;
  }
  reader.bgra32 = header.bit_count == 32 && m.red == 0x00FF0000 && m.green == 0x0000FF00 &&
                  m.blue == 0x000000FF && (m.alpha == 0 || m.alpha == 0xFF000000);
  return reader;
}

void convert_bgra32_row(const BitFieldReader& reader, const std::uint8_t* in, std::uint8_t* out,
                        std::uint32_t width) {
  // Without an alpha mask the fourth byte has no meaning, so it is replaced rather than copied.
  const bool opaque = reader.alpha.bits == 0;
  for (std::uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
    // Little-endian storage puts blue first: the pixel 0xFF112233 lies in memory as 33 22 11 FF.
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = opaque ? 0xFF : in[3];
  }
}

void convert_bitfield_row(const BitFieldReader& reader, std::uint16_t bit_count,
                          const std::uint8_t* in, std::uint8_t* out, std::uint32_t width) {
  if (reader.bgra32) return convert_bgra32_row(reader, in, out, width);
  // Two or four bytes, as read_format lets only 16 and 32 bits become bit fields.
  const std::size_t step = bit_count / 8;
  for (std::uint32_t x = 0; x < width; ++x, in += step, out += 4) {
    const std::uint32_t pixel = step == 4 ? read_u32_le(in) : read_u16_le(in);
    out[0] = reader.red.read(pixel, 0);
    out[1] = reader.green.read(pixel, 0);
    out[2] = reader.blue.read(pixel, 0);
    out[3] = reader.alpha.read(pixel, 0xFF);
  }
}

void convert_rgb24_row(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width) {
  for (std::uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = 0xFF;
  }
}

// Indices past the stored table read as opaque black rather than out of bounds.
std::array<Rgba, 256> make_palette(const DibHeader& header, std::span<const std::uint8_t> table) {
  std::array<Rgba, 256> palette;
  palette.fill(Rgba{0, 0, 0, 0xFF});
  // The division drops an entry cut short: 10 bytes hold two 4-byte entries. The table can be
  // shorter than the header says when the pixels start before its end.
  const std::size_t stored = table.size() / header.palette_entry_size;
  const std::size_t entries =
      std::min({std::size_t{header.palette_entries}, stored, palette.size()});
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* entry = table.data() + i * header.palette_entry_size;
    // Entries are stored blue, green, red. A fourth byte, where there is one, is not used as
    // alpha.
    palette[i] = Rgba{entry[2], entry[1], entry[0], 0xFF};
  }
  return palette;
}

void convert_palette_row(const std::array<Rgba, 256>& palette, std::uint16_t bit_count,
                         const std::uint8_t* in, std::uint8_t* out, std::uint32_t width) {
  const unsigned per_byte = 8 / bit_count;
  const unsigned mask = (1u << bit_count) - 1;
  for (std::uint32_t x = 0; x < width; ++x, out += 4) {
    // The leftmost pixel sits in the most significant bits.
    const unsigned slot = per_byte - 1 - x % per_byte;
    // For 4 bits, byte 0xA3 gives index 10 for the left pixel (shift 4) and 3 for the right (shift
    // 0). The mask keeps the index at 255 or less, inside the palette array.
    const unsigned index = (in[x / per_byte] >> (slot * bit_count)) & mask;
    std::memcpy(out, palette[index].data(), 4);
  }
}

// Programs that leave the fourth byte unused write zeros there; shown as written such a bitmap
// would vanish entirely, so it is taken as opaque.
void make_opaque_if_all_transparent(RgbaImage& image) {
  // One pixel with nonzero alpha proves the channel is in use, and the image is then left
  // untouched.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] != 0) return;
  }
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 0xFF;
}

}  // namespace

Result<RgbaImage> convert_dib_pixels(const DibHeader& header, std::span<const std::uint8_t> palette,
                                     std::span<const std::uint8_t> rows) {
  BitFieldReader reader;
  if (header.kind == DibPixelKind::kBitFields) {
    auto made = make_reader(header);
    if (!made) return made.failure();
    reader = *made;
  }
  std::array<Rgba, 256> colours{};
  if (header.kind == DibPixelKind::kPalette) colours = make_palette(header, palette);

  RgbaImage image;
  image.width = header.width;
  image.height = header.height;
  const std::size_t out_stride = std::size_t{header.width} * 4;
  image.pixels.resize(out_stride * header.height);
  for (std::uint32_t stored = 0; stored < header.height; ++stored) {
    const std::uint8_t* in = rows.data() + stored * header.stride;
    const std::uint32_t y = header.top_down ? stored : header.height - 1 - stored;
    std::uint8_t* out = image.pixels.data() + y * out_stride;
    switch (header.kind) {
      case DibPixelKind::kPalette:
        convert_palette_row(colours, header.bit_count, in, out, header.width);
        break;
      case DibPixelKind::kRgb24:
        convert_rgb24_row(in, out, header.width);
        break;
      case DibPixelKind::kBitFields:
        convert_bitfield_row(reader, header.bit_count, in, out, header.width);
        break;
    }
  }
  if (reader.alpha.bits != 0) make_opaque_if_all_transparent(image);
  return image;
}

}  // namespace kelvarn
