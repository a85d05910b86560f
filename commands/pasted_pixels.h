#pragma once

// The pixels of the image last taken from the clipboard, kept beside the PNG file the page was
// given. A save in another format of that very file then encodes these pixels instead of decoding
// the PNG again, which for a large photo costs several times the encoding itself. Kept until the
// next image is taken or a save has used them.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "codec/rgba_image.h"

namespace kelvarn {

class PastedPixels {
 public:
  void keep(std::vector<std::uint8_t> png, RgbaImage pixels);
  void forget();
  // The kept pixels when `text` is the base64 of the very file they belong to (as the page sends
  // it back), found without decoding it; they are let go either way, so a save never holds them
  // longer than it needs.
  std::optional<RgbaImage> take_for_base64(std::string_view text);

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> png_;
  RgbaImage pixels_;
};

}  // namespace kelvarn
