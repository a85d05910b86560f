#pragma once

#include <cstdint>
#include <span>

#include "codec/rgba_image.h"
#include "common/result.h"

namespace kelvarn::windows_test {

// An icon as Windows itself makes it from our resources, read back as RGBA pixels from its
// colour bitmap: proof that the system accepts the images, not only that the bytes are there.

// From one RT_ICON image (its resource bytes), at the size the image itself gives.
Result<RgbaImage> os_icon_from_image(std::span<const std::uint8_t> image);

// From this executable's icon group, letting the system choose the image for size x size.
Result<RgbaImage> os_icon_from_group(std::uint16_t group_id, int size);

// The RT_ICON id the system picks from a group directory (its resource bytes) for size x size.
Result<std::uint16_t> os_icon_choice(std::span<const std::uint8_t> group, int size);

}  // namespace kelvarn::windows_test
