#include "commands/format_save.h"

#include "codec/lossy_encoders.h"
#include "codec/png_decoder.h"
#include "codec/quality.h"
#include "platform/text_case.h"

namespace kelvarn {

Result<ImageFormat> parse_image_format(std::string_view text) {
  if (text == "png") return ImageFormat::Png;
  if (text == "jpeg") return ImageFormat::Jpeg;
  if (text == "webp") return ImageFormat::Webp;
  return make_error("format must be \"png\", \"jpeg\" or \"webp\"");
}

std::string_view image_extension(ImageFormat format, std::string_view name) {
  switch (format) {
    case ImageFormat::Png:
      return ".png";
    case ImageFormat::Webp:
      return ".webp";
    case ImageFormat::Jpeg:
      // Lowercasing makes the test ignore case: "Photo.JPEG" gives ".jpeg", while "photo.jpg" and
      // "photo" give ".jpg".
      return unicode_lower(name).ends_with(".jpeg") ? ".jpeg" : ".jpg";
  }
  return ".png";
}

Result<std::vector<std::uint8_t>> convert_png(std::vector<std::uint8_t> png, ImageFormat format,
                                              int quality) {
  if (format == ImageFormat::Png) return png;
  if (!is_quality(quality)) return bad_quality();
  Result<RgbaImage> image = decode_png_rgba8(png);
  if (!image) return make_error("The image cannot be read: " + image.error());
  png = {};  // the file is no longer needed while the pixels are encoded
  return encode_pixels(*image, format, quality);
}

Result<std::vector<std::uint8_t>> encode_pixels(const RgbaImage& image, ImageFormat format,
                                                int quality) {
  if (format == ImageFormat::Jpeg) {
    return encode_jpeg_rgba8(image.width, image.height, image.pixels, quality);
  }
  if (format == ImageFormat::Webp) {
    return encode_webp_rgba8(image.width, image.height, image.pixels, quality);
  }
  return make_error("PNG is saved as it came, not encoded again");
}

}  // namespace kelvarn
