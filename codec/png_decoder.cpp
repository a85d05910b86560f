#include "codec/png_decoder.h"

#include <spng.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "codec/limits.h"
#include "codec/png_chunk_check.h"
#include "codec/png_fast_decoder.h"
#include "codec/png_signature.h"

namespace kelvarn {
namespace {

// Ancillary chunks (text, profiles) are bounded so that a hostile file cannot make the decoder
// hold more than a few megabytes besides the image itself.
constexpr std::size_t kChunkSizeLimit = std::size_t{8} << 20;
constexpr std::size_t kChunkCacheLimit = std::size_t{16} << 20;
// Deflate cannot expand data more than about 1032 times, so a file far smaller than that share
// of its image cannot be complete; refusing it early avoids a large useless allocation.
constexpr std::uint64_t kMaxDeflateRatio = 1100;

struct SpngDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

Error damaged(int code) {
  return make_error(std::string("Damaged PNG file: ") + spng_strerror(code));
}

// Samples stored per pixel, for working out the packed row size. Greyscale and palette images both
// fall to the default: a palette pixel is a single index, whatever colour it stands for.
std::uint64_t channels_of(std::uint8_t color_type) {
  switch (color_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

Result<void> check_size(const spng_ihdr& ihdr, std::size_t file_size) {
  const std::uint64_t rgba_bytes = std::uint64_t{ihdr.width} * ihdr.height * 4;
  if (rgba_bytes > kMaxDecodedImageBytes) {
    return image_too_large(ihdr.width, ihdr.height);
  }
  const std::uint64_t row_bits =
      std::uint64_t{ihdr.width} * channels_of(ihdr.color_type) * ihdr.bit_depth;
  const std::uint64_t raw_bytes = ((row_bits + 7) / 8 + 1) * ihdr.height;
  if (std::uint64_t{file_size} * kMaxDeflateRatio < raw_bytes) {
    return make_error("Damaged PNG file: image data too short");
  }
  return success();
}

}  // namespace

Result<RgbaImage> decode_png_rgba8(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, 8) != 0) {
    return make_error("Not a PNG file");
  }
  if (auto fast = decode_png_rgba8_fast(bytes)) return std::move(*fast);
  if (auto intact = check_png_chunks(bytes); !intact) return intact.failure();
  SpngContext context(spng_ctx_new(0));
  if (!context) return make_error("Out of memory for the PNG decoder");
  spng_ctx* ctx = context.get();
  if (int rc = spng_set_chunk_limits(ctx, kChunkSizeLimit, kChunkCacheLimit); rc != 0) {
    return damaged(rc);
  }
  if (int rc = spng_set_png_buffer(ctx, bytes.data(), bytes.size()); rc != 0) return damaged(rc);

  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx, &ihdr); rc != 0) return damaged(rc);
  if (auto sized = check_size(ihdr, bytes.size()); !sized) return sized.failure();

  std::size_t size = 0;
  if (int rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size); rc != 0) return damaged(rc);
  RgbaImage image;
  image.width = ihdr.width;
  image.height = ihdr.height;
  image.pixels.resize(size);
  if (int rc = spng_decode_image(ctx, image.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
      rc != 0) {
    return damaged(rc);
  }
  return image;
}

}  // namespace kelvarn
