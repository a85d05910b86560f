#include "commands/format_save.h"

#include "platform/text_case.h"

namespace kelvarn {

Result<ImageFormat> parse_image_format(std::string_view text) {
  if (text == "png") return ImageFormat::Png;
  if (text == "jpeg" || text == "webp") {
    return make_error("Saving as JPEG or WebP is not available on this system yet");
  }
  return make_error("format must be \"png\", \"jpeg\" or \"webp\"");
}

std::string_view image_extension(ImageFormat, std::string_view) {
  return ".png";
}

// The Windows build has no JPEG or WebP encoder yet; only PNG, as it came.
Result<std::vector<std::uint8_t>> convert_png(std::vector<std::uint8_t> png, ImageFormat, int) {
  return png;
}

Result<std::vector<std::uint8_t>> encode_pixels(const RgbaImage&, ImageFormat, int) {
  return make_error("Saving as JPEG or WebP is not available on this system yet");
}

}  // namespace kelvarn
