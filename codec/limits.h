#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// Decoders refuse images whose RGBA8 form would exceed this, so hostile dimensions cannot
// exhaust memory. 256 MiB holds an 8192 x 8192 image.
inline constexpr std::uint64_t kMaxDecodedImageBytes = 256ull << 20;

// How every decoder's refusal of an image over that limit begins ("Image too large: W x H").
inline constexpr std::string_view kImageTooLarge = "Image too large";

// That refusal, coded so that readers tell it apart from a damaged image.
template <class Size>
Error image_too_large(Size width, Size height) {
  return make_error(
      ErrorCode::image_too_large,
      std::string(kImageTooLarge) + ": " + std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace kelvarn
