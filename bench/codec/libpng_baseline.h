#pragma once

#include <cstdint>
#include <vector>

namespace kelvarn::bench {

// libpng as it comes: no level, filter or strategy set. Empty on failure.
std::vector<std::uint8_t> libpng_default_encode(std::uint32_t width, std::uint32_t height,
                                                const std::vector<std::uint8_t>& pixels);

// libpng's simplified reader to RGBA8. Empty on failure.
std::vector<std::uint8_t> libpng_decode(const std::vector<std::uint8_t>& png);

}  // namespace kelvarn::bench
