/*
 * Compresses a whole buffer in one call, into a vector sized for the worst case and then trimmed.
 */
#include "shell/assets/brotli_compress.h"

#include <brotli/encode.h>

namespace kelvarn {

Result<std::vector<std::uint8_t>> brotli_compress(std::string_view data) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
  // The bound is 0 only when it would overflow; empty input still gets room.
  if (out.empty()) return make_error("input is too large to compress");
  // Goes in as the capacity and comes back as the length written.
  std::size_t size = out.size();
  const bool ok = BrotliEncoderCompress(
      BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
      reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data());
  if (!ok) return make_error("Brotli compression failed");
  out.resize(size);
  return out;
}

}  // namespace kelvarn
