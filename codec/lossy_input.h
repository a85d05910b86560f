#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codec/quality.h"
#include "common/result.h"

namespace kelvarn {

// What both lossy encoders check before touching the pixels.
inline Result<void> check_lossy_input(std::string_view format, std::uint32_t width,
                                      std::uint32_t height, std::uint32_t max_side,
                                      std::span<const std::uint8_t> pixels, int quality) {
  if (width == 0 || height == 0) return make_error("The image is empty");
  if (width > max_side || height > max_side) {
    return make_error("Image too large for " + std::string(format) + ": " + std::to_string(width) +
                      " x " + std::to_string(height) + " (at most " + std::to_string(max_side) +
                      " pixels a side)");
  }
  if (pixels.size() / 4 / width < height) return make_error("The image's pixels are incomplete");
  if (!is_quality(quality)) return bad_quality();
  return success();
}

}  // namespace kelvarn
