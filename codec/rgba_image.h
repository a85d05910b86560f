#pragma once

#include <cstdint>
#include <vector>

namespace kelvarn {

// 8-bit red, green, blue, alpha per pixel; rows top to bottom, no gaps between rows.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace kelvarn
