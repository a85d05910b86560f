#include <string>

#include <webp/encode.h>

#include "codec/lossy_encoders.h"
#include "codec/lossy_input.h"

namespace kelvarn {
namespace {

std::string webp_error(WebPEncodingError code) {
  switch (code) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "the size cannot be held";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "the file would be too large";
    default:
      return "error " + std::to_string(static_cast<int>(code));
  }
}

// The picture and the writer's memory, released on every way out.
struct Encoding {
  WebPPicture picture;
  WebPMemoryWriter writer;
  Encoding() {
    WebPPictureInit(&picture);
    WebPMemoryWriterInit(&writer);
  }
  ~Encoding() {
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
  }
  // A copy would hold the same library pointers and free them a second time.
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
};

}  // namespace

Result<std::vector<std::uint8_t>> encode_webp_rgba8(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> pixels,
                                                    int quality) {
  if (Result<void> usable =
          check_lossy_input("WebP", width, height, WEBP_MAX_DIMENSION, pixels, quality);
      !usable) {
    return usable.failure();
  }
  WebPConfig config;
  if (!WebPConfigInit(&config)) return make_error("WebP encoding failed: library mismatch");
  config.quality = static_cast<float>(quality);

  Encoding encoding;
  encoding.picture.use_argb = 1;
  encoding.picture.width = static_cast<int>(width);
  encoding.picture.height = static_cast<int>(height);
  if (!WebPPictureImportRGBA(&encoding.picture, pixels.data(), static_cast<int>(width * 4))) {
    return make_error("WebP encoding failed: out of memory");
  }
  encoding.picture.writer = WebPMemoryWrite;
  encoding.picture.custom_ptr = &encoding.writer;
  if (!WebPEncode(&config, &encoding.picture)) {
    return make_error("WebP encoding failed: " + webp_error(encoding.picture.error_code));
  }
  return std::vector<std::uint8_t>(encoding.writer.mem, encoding.writer.mem + encoding.writer.size);
}

}  // namespace kelvarn
