#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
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

// Failures of a read that found nothing to take: no image offered, or no clipboard to ask. Any
// other failure is an image that is there but cannot be taken.
inline constexpr std::string_view kNoClipboardImage = "The clipboard holds no image";
inline constexpr std::string_view kNoClipboard = "There is no clipboard without a display";
inline constexpr std::string_view kClipboardNotAsked = "The clipboard cannot be asked";
inline constexpr std::string_view kClipboardOwnerSilent =
    "The clipboard owner did not answer in time";

class ClipboardReader {
 public:
  virtual ~ClipboardReader() = default;
  // Calls done exactly once, on the main loop, with the image or a failure
  // (no image, unreadable data, no answer within the time bound).
  virtual void read_image(std::function<void(Result<ClipboardImage>)> done) = 0;
};

}  // namespace kelvarn
