#include <cstdlib>
#include <span>

#include "codec/dib_decoder.h"

namespace {

void check(const kelvarn::Result<kelvarn::RgbaImage>& image) {
  if (!image.ok()) {
    if (image.error().empty()) std::abort();
    return;
  }
  if (image->pixels.size() != std::size_t{image->width} * image->height * 4) std::abort();
}

}  // namespace

// The same bytes as a clipboard DIB and as a BMP file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  check(kelvarn::decode_dib_rgba8(bytes));
  check(kelvarn::decode_bmp_file_rgba8(bytes));
  return 0;
}
