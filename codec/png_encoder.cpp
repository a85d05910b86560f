#include "codec/png_encoder.h"

#include "codec/png_rgba_encoder.h"

namespace kelvarn {

Result<std::vector<std::uint8_t>> encode_png_rgba8(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> pixels) {
  // Kept per thread so that repeated pastes reuse the large working buffers.
  thread_local PngRgbaEncoder encoder;
  std::vector<std::uint8_t> png;
  if (auto encoded = encoder.encode(width, height, pixels, png); !encoded) {
    return encoded.failure();
  }
  return png;
}

}  // namespace kelvarn
