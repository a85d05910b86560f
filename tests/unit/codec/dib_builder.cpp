/*
 * Lays out bitmaps byte by byte from a DibShape, for use as decoder input. The header, masks and
 * palette are built first, then the rows with their padding; the BMP form puts a 14-byte file
 * header in front and an optional gap before the rows. Nothing is checked for consistency, so a
 * test can describe a malformed bitmap on purpose.
 */
#include "dib_builder.h"

namespace kelvarn::test {
namespace {

// Writes the low byte first: 40 in 4 bytes becomes 28 00 00 00 in hex.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> build_tables(const DibShape& shape) {
  std::vector<std::uint8_t> out;
  put(out, shape.header_size, 4);
  // The 12-byte core header stores width and height in 16 bits and ends after the bit count.
  if (shape.header_size == 12) {
    put(out, static_cast<std::uint32_t>(shape.width), 2);
    put(out, static_cast<std::uint32_t>(shape.height), 2);
    put(out, 1, 2);
    put(out, shape.bit_count, 2);
  } else {
    put(out, static_cast<std::uint32_t>(shape.width), 4);
    put(out, static_cast<std::uint32_t>(shape.height), 4);
    put(out, 1, 2);
    put(out, shape.bit_count, 2);
    put(out, shape.compression, 4);
    put(out, 0, 4);  // image size
    put(out, 2835, 4);
    put(out, 2835, 4);
    put(out, shape.colours_used, 4);
    put(out, 0, 4);
    // Stops once the header is full: a 40-byte header takes no masks, 52 bytes take three, and 56
    // or more take four.
    for (int i = 0; i < 4 && out.size() < shape.header_size; ++i)
      put(out, shape.header_masks[i], 4);
    out.resize(shape.header_size, 0);
  }
  for (std::uint32_t mask : shape.trailing_masks) put(out, mask, 4);
  out.insert(out.end(), shape.palette.begin(), shape.palette.end());
  return out;
}

void append_rows(const DibShape& shape, std::vector<std::uint8_t>& out) {
  for (const auto& row : shape.rows) {
    out.insert(out.end(), row.begin(), row.end());
    // Pads to a multiple of four: a 6-byte row gets 2 zeros, an 8-byte row none.
    out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
  }
}

}  // namespace

std::vector<std::uint8_t> build_dib(const DibShape& shape) {
  auto out = build_tables(shape);
  append_rows(shape, out);
  return out;
}

std::vector<std::uint8_t> build_bmp(const DibShape& shape, std::uint32_t pixel_offset,
                                    std::uint32_t gap) {
  const auto tables = build_tables(shape);
  std::vector<std::uint8_t> out = {'B', 'M'};
  put(out, 0, 4);  // file size, not relied upon
  put(out, 0, 4);
  // With a 40-byte header, no masks or palette and a gap of 6, the derived offset is 60.
  put(out, pixel_offset != 0 ? pixel_offset : static_cast<std::uint32_t>(14 + tables.size() + gap),
      4);
  out.insert(out.end(), tables.begin(), tables.end());
  // A nonzero filler makes a decoder that reads the gap as pixels give visibly wrong colours.
  out.resize(out.size() + gap, 0xCC);
  append_rows(shape, out);
  return out;
}

}  // namespace kelvarn::test
