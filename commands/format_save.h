#pragma once

// Saving a pasted image in the format the holster asks for: PNG as it came, or JPEG or WebP
// encoded from its pixels, never replacing a file unasked (see exclusive_save.h).

#include <cstdint>
#include <string_view>
#include <vector>

#include "codec/rgba_image.h"
#include "commands/exclusive_save.h"
#include "common/result.h"

namespace kelvarn {

enum class ImageFormat { Png, Jpeg, Webp };

Result<ImageFormat> parse_image_format(std::string_view text);

// The extension a name gets: ".png", ".webp", or ".jpg" unless it already ends in ".jpeg".
std::string_view image_extension(ImageFormat format, std::string_view name);

// The bytes of a PNG file in the format asked for; quality 1..100 for the lossy ones.
Result<std::vector<std::uint8_t>> convert_png(std::vector<std::uint8_t> png, ImageFormat format,
                                              int quality);

// The pixels in a lossy format (JPEG or WebP); quality 1..100.
Result<std::vector<std::uint8_t>> encode_pixels(const RgbaImage& image, ImageFormat format,
                                                int quality);

}  // namespace kelvarn
