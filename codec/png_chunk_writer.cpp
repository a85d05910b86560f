/*
 * Lays out one PNG chunk in memory the caller has already sized, working front to back.
 */
#include "codec/png_chunk_writer.h"

#include <libdeflate.h>

#include <cstring>

#include "codec/big_endian.h"

namespace kelvarn {
std::uint8_t* write_png_chunk(std::uint8_t* out, std::string_view type,
                              std::span<const std::uint8_t> data) {
  std::uint8_t* typed = write_u32_be(out, static_cast<std::uint32_t>(data.size()));
  std::memcpy(typed, type.data(), 4);
  // An empty span, as IEND passes, may hold a null pointer, which memcpy must not be given.
  if (!data.empty()) std::memcpy(typed + 4, data.data(), data.size());
  const std::uint32_t crc = libdeflate_crc32(0, typed, data.size() + 4);
  return write_u32_be(typed + 4 + data.size(), crc);
}

}  // namespace kelvarn
