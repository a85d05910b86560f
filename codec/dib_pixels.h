#pragma once

#include <cstdint>
#include <span>

#include "codec/dib_header.h"
#include "codec/rgba_image.h"
#include "common/result.h"

namespace kelvarn {

// Converts the stored rows of a bitmap to RGBA8, top row first. `palette` holds the colour table
// as stored; `rows` starts at the first stored row and holds at least header.pixel_bytes bytes.
Result<RgbaImage> convert_dib_pixels(const DibHeader& header, std::span<const std::uint8_t> palette,
                                     std::span<const std::uint8_t> rows);

}  // namespace kelvarn
