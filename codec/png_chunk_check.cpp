/*
 * Steps from chunk to chunk by the length each one declares, and succeeds at the first IEND
 * without looking at what follows it. Ancillary chunks must fit, but their CRC is not compared.
 */
#include "codec/png_chunk_check.h"

#include <libdeflate.h>

#include <string>

#include "codec/big_endian.h"

namespace kelvarn {
Result<void> check_png_chunks(std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 8;;) {
    if (bytes.size() - at < 12) return make_error("Damaged PNG file: truncated");
    const std::uint32_t length = read_u32_be(&bytes[at]);
    // Comparing with what remains keeps `at` within the file, so the subtraction above cannot wrap
    // on the next round.
    if (length > bytes.size() - at - 12) return make_error("Damaged PNG file: truncated");
    const std::uint8_t* typed = &bytes[at + 4];
    const std::string type(reinterpret_cast<const char*>(typed), 4);
    const bool critical = typed[0] >= 'A' && typed[0] <= 'Z';
    if (critical && libdeflate_crc32(0, typed, length + 4) != read_u32_be(typed + 4 + length)) {
      return make_error("Damaged PNG file: bad checksum in " + type + " chunk");
    }
    if (type == "IEND") return success();
    at += 12 + std::size_t{length};
  }
}

}  // namespace kelvarn
