#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvarn {

// Bytes a chunk takes beyond its data: length, type and CRC.
inline constexpr std::size_t kPngChunkOverhead = 12;

// Writes one chunk (length, four-letter type, data, CRC of type and data) at `out`, which must
// have room for data.size() + kPngChunkOverhead bytes. Returns the position after the chunk.
std::uint8_t* write_png_chunk(std::uint8_t* out, std::string_view type,
                              std::span<const std::uint8_t> data);

}  // namespace kelvarn
