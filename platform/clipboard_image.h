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
//
// A read for saving (PixelNeed::UnlessFileKept) leaves the pixels out when it keeps `png`: the
// file is checked to decode cleanly, and width and height are set, but nothing is unfiltered.
struct ClipboardImage : RgbaImage {
  std::vector<std::uint8_t> png;
};

// Whether a read decodes the pixels of an image whose file it keeps. Showing, converting or
// comparing an image needs them; writing the kept file as it came does not.
enum class PixelNeed { Always, UnlessFileKept };

}  // namespace kelvarn
