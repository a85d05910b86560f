#pragma once

// Lossy encodings of RGBA8 pixels for the formats a user may pick instead of PNG. Both refuse
// dimensions their format cannot hold, a quality outside 1..100 and a pixel buffer that is too
// short, with an error text; neither ever reads past the pixels given.

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace kelvarn {

// Baseline JPEG with 4:2:0 chroma, as common tools write by default. JPEG has no alpha: pixels
// that are not opaque are laid over white, as an image viewer shows them.
Result<std::vector<std::uint8_t>> encode_jpeg_rgba8(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> pixels,
                                                    int quality);

// Lossy WebP at the encoder's default effort; alpha is kept where an image has any.
Result<std::vector<std::uint8_t>> encode_webp_rgba8(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> pixels,
                                                    int quality);

}  // namespace kelvarn
