#pragma once

// A small opaque PNG with varied pixels, in base64 as the page sends pasted images.

#include <cstdint>
#include <string>
#include <vector>

#include "codec/base64.h"
#include "codec/png_encoder.h"

namespace kelvarn::test {

inline std::string small_png_base64() {
  std::vector<std::uint8_t> pixels(24 * 16 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return base64_encode(*encode_png_rgba8(24, 16, pixels));
}

}  // namespace kelvarn::test
