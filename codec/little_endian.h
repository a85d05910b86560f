#pragma once

#include <cstdint>

namespace kelvarn {

// Callers check bounds first; these only assemble the bytes.
inline std::uint16_t read_u16_le(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t read_u32_le(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

inline std::int32_t read_i32_le(const std::uint8_t* p) {
  return static_cast<std::int32_t>(read_u32_le(p));
}

}  // namespace kelvarn
