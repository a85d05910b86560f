#include <cstdlib>
#include <span>

#include "codec/png_bare_rgba.h"
#include "codec/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto image = kelvarn::decode_png_rgba8(bytes);
  if (!image.ok()) {
    if (image.error().empty()) std::abort();
    return 0;
  }
  if (image->pixels.size() != std::size_t{image->width} * image->height * 4) std::abort();
  // A file kept instead of encoded again must show the very pixels it decoded to.
  if (auto bare = kelvarn::bare_rgba_png(bytes)) {
    auto again = kelvarn::decode_png_rgba8(*bare);
    if (!again.ok() || again->width != image->width || again->height != image->height ||
        again->pixels != image->pixels) {
      std::abort();
    }
  }
  return 0;
}
