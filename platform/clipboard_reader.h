#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "codec/rgba_image.h"
#include "common/result.h"

namespace kelvarn {

// RGBA8, rows top to bottom; the pixel array may be shorter than width*height*4 when a source
// lies about its size, which the caller must check. `png` holds the owner's own PNG file, cut
// down to its image data, when that file is already the form a fresh encode would give (8-bit
// RGBA, not interlaced) and decoded cleanly: a screenshot then need not be encoded a second time.
// Empty otherwise.
struct ClipboardImage : RgbaImage {
  std::vector<std::uint8_t> png;
};

class ClipboardReader {
 public:
  virtual ~ClipboardReader() = default;
  // Calls done exactly once, on the main loop, with the image or a failure
  // (no image, unreadable data, no answer within the time bound).
  virtual void read_image(std::function<void(Result<ClipboardImage>)> done) = 0;
};

}  // namespace kelvarn
