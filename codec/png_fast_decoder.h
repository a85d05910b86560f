#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/rgba_image.h"

namespace kelvarn {

// Decodes the common screenshot form (8-bit RGB or RGBA, not interlaced, no tRNS) with
// libdeflate, which inflates several times faster than the general decoder. Gives nullopt for
// every other file and for any file it finds fault with, so that the general decoder decides and
// words the error; the size limit is applied the same way.
std::optional<RgbaImage> decode_png_rgba8_fast(std::span<const std::uint8_t> bytes);

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Whether a file of that form would decode cleanly (the same checks, the image data inflated and
// every row's filter type known), without making its pixels: for a file that is kept as it is.
// Its size when it would; nullopt otherwise.
std::optional<PngSize> check_png_rgba8_fast(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
