#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace kelvarn {

// Encodes width x height RGBA8 pixels (at least width*height*4 bytes; extra bytes are ignored)
// as a non-interlaced 8-bit RGBA PNG file. Fails with an error text for a zero width or height
// or for dimensions PNG cannot hold.
Result<std::vector<std::uint8_t>> encode_png_rgba8(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> pixels);

}  // namespace kelvarn
