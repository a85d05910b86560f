#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"

namespace kelvarn {

// Walks the chunks of a PNG file (signature already checked) up to IEND and refuses a file that
// ends early or whose critical chunks fail their CRC. The general decoder stops reading once the
// image data is inflated, so without this it would show a damaged picture as if it were whole.
Result<void> check_png_chunks(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
