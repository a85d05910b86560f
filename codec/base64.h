#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

// Standard alphabet, = padding, no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: canonical padding, zero unused bits, nothing outside the alphabet. The error texts are
// shown to the user: "Invalid symbol {byte}, offset {offset}.", "Invalid input length: {count}",
// "Invalid last symbol {byte}, offset {offset}.", "Invalid padding".
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace kelvarn
