#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvarn {

// The filter types are 0 (none) to 4 (Paeth).
inline constexpr std::uint8_t kLastPngFilter = 4;

// Reverses one PNG row filter. `row` holds the filtered bytes and receives the original ones;
// `above` is the previous original row, or null for the first row. `bpp` is the number of bytes
// per complete pixel. Returns false for an unknown filter type.
bool unfilter_png_row(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above,
                      std::size_t length, std::size_t bpp);

}  // namespace kelvarn
