#pragma once

#include <cstdint>
#include <span>

#include "codec/rgba_image.h"
#include "common/result.h"

namespace kelvarn {

// A device-independent bitmap as a clipboard holds it: an info header (40, 52, 56, 108 or 124
// bytes), an optional colour table or masks, then the pixels. A 32-bit BI_RGB bitmap whose header
// gives the alpha mask 0xFF000000 is read as bit fields so that its alpha is kept.
Result<RgbaImage> decode_dib_rgba8(std::span<const std::uint8_t> dib);

// A BMP file: the 14-byte file header, then a DIB.
Result<RgbaImage> decode_bmp_file_rgba8(std::span<const std::uint8_t> bmp);

}  // namespace kelvarn
