#pragma once

#include <cstdint>
#include <span>

#include "codec/rgba_image.h"
#include "common/result.h"

namespace kelvarn {

// Decodes any PNG colour type and bit depth to RGBA8. Refuses files that do not start with the
// PNG signature, are damaged, or would decode to more than the decoded-size limit.
Result<RgbaImage> decode_png_rgba8(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
