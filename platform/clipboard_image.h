#pragma once

#include <cstdint>
#include <vector>

#include "codec/rgba_image.h"

namespace kelvarn {

// RGBA8, rows top to bottom; the pixel array may be shorter than width*height*4 when a source
// lies about its size, which the caller must check. `png` holds the owner's own PNG file, cut
// down to its image data, when that file is already the form a fresh encode would give (8-bit
// RGBA, not interlaced) and decoded cleanly: a screenshot then need not be encoded a second time.
// Empty otherwise.
struct ClipboardImage : RgbaImage {
  std::vector<std::uint8_t> png;
};

}  // namespace kelvarn
