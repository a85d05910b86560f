#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"

namespace kelvarn {

struct ChannelMasks {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  std::uint32_t alpha = 0;  // 0: the bitmap has no alpha and is opaque
};

enum class DibPixelKind { kPalette, kRgb24, kBitFields };

// What the decoder needs from a bitmap's info header, checked against the bytes that hold it.
struct DibHeader {
  std::uint32_t header_size = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool top_down = false;
  std::uint16_t bit_count = 0;
  std::uint32_t compression = 0;
  bool explicit_masks = false;  // masks came from bit-field data rather than the defaults
  DibPixelKind kind = DibPixelKind::kRgb24;
  ChannelMasks masks;
  std::uint32_t palette_entries = 0;
  std::uint32_t palette_entry_size = 4;  // 3 in the old core header
  std::uint64_t palette_offset = 0;
  std::uint64_t pixel_offset = 0;  // right after the header, masks and colour table
  std::uint64_t stride = 0;        // bytes per row, padded to four
  std::uint64_t pixel_bytes = 0;   // bytes the rows need; the last row's padding may be absent
};

// Reads the header of a DIB that starts at dib[0]. Refuses unknown header sizes, compressed or
// unsupported pixel formats, zero or oversized dimensions and headers cut short.
Result<DibHeader> read_dib_header(std::span<const std::uint8_t> dib);

}  // namespace kelvarn
