#include <cstdlib>
#include <span>

#include "codec/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto image = kelvarn::decode_png_rgba8(std::span<const std::uint8_t>(data, size));
  if (!image.ok()) {
    if (image.error().empty()) std::abort();
    return 0;
  }
  if (image->pixels.size() != std::size_t{image->width} * image->height * 4) std::abort();
  return 0;
}
