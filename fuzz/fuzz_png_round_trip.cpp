#include <algorithm>
#include <cstdlib>
#include <span>

#include "codec/png_decoder.h"
#include "codec/png_encoder.h"

// The first two bytes give the width (1..64); the rest are pixels, as many whole rows as fit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t width = 1 + (data[0] | (data[1] << 8)) % 64;
  const std::span<const std::uint8_t> pixels(data + 2, size - 2);
  const std::uint32_t height = static_cast<std::uint32_t>(pixels.size() / (width * 4));
  auto png = kelvarn::encode_png_rgba8(width, height, pixels);
  if (height == 0) {
    if (png.ok()) std::abort();
    return 0;
  }
  if (!png.ok()) std::abort();
  auto image = kelvarn::decode_png_rgba8(*png);
  if (!image.ok() || image->width != width || image->height != height) std::abort();
  if (!std::equal(image->pixels.begin(), image->pixels.end(), pixels.begin())) std::abort();
  return 0;
}
