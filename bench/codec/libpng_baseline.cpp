/*
 * Encodes and decodes RGBA8 images in memory with libpng alone, as the yardstick for the codec
 * figures. Encoding uses the low-level writer, which hands its output to a callback that grows a
 * vector; decoding uses the simplified png_image calls. Both return an empty vector when libpng
 * reports an error.
 */
#include "libpng_baseline.h"

#include <png.h>

#include <cstring>

namespace kelvarn::bench {
namespace {

// libpng calls this repeatedly with successive chunks; the I/O pointer is the output vector given
// to png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> libpng_default_encode(std::uint32_t width, std::uint32_t height,
                                                const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(height);
  for (std::uint32_t y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(pixels.data() + std::size_t{y} * width * 4);
  }
  // With no error handler installed, libpng reports a write error by jumping back here, so this
  // must precede the writing calls. Partial output is dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append, flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> libpng_decode(const std::vector<std::uint8_t>& png) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  // The size macro depends on the format, so RGBA is set first: four bytes per pixel.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

}  // namespace kelvarn::bench
