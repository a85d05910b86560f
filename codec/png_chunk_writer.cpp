#include "codec/png_chunk_writer.h"

#include <libdeflate.h>

#include <cstring>

namespace kelvarn {
namespace {

std::uint8_t* put_u32_be(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
  return out + 4;
}

}  // namespace

std::uint8_t* write_png_chunk(std::uint8_t* out, std::string_view type,
                              std::span<const std::uint8_t> data) {
  std::uint8_t* typed = put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  std::memcpy(typed, type.data(), 4);
  if (!data.empty()) std::memcpy(typed + 4, data.data(), data.size());
  const std::uint32_t crc = libdeflate_crc32(0, typed, data.size() + 4);
  return put_u32_be(typed + 4 + data.size(), crc);
}

}  // namespace kelvarn
