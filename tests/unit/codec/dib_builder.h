#pragma once

#include <cstdint>
#include <vector>

namespace kelvarn::test {

// Describes a small bitmap to be laid out byte for byte as a clipboard or BMP file holds it.
struct DibShape {
  std::uint32_t header_size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t bit_count = 24;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  std::uint32_t header_masks[4] = {0, 0, 0, 0};  // R, G, B, A in headers of 52 bytes and more
  std::vector<std::uint32_t> trailing_masks;     // DWORDs after the header
  std::vector<std::uint8_t> palette;             // stored entries (BGRX, or BGR for 12 bytes)
  std::vector<std::vector<std::uint8_t>> rows;   // stored order, without padding
};

std::vector<std::uint8_t> build_dib(const DibShape& shape);

// A BMP file around a DIB; `pixel_offset` 0 puts the pixels right after the DIB's tables.
std::vector<std::uint8_t> build_bmp(const DibShape& shape, std::uint32_t pixel_offset = 0,
                                    std::uint32_t gap = 0);

}  // namespace kelvarn::test
