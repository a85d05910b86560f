#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

// Standard alphabet, = padding, no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Length of the text base64_encode gives for `byte_count` bytes.
constexpr std::size_t base64_encoded_size(std::size_t byte_count) {
  return (byte_count + 2) / 3 * 4;
}

// The same text appended to `out`, after what it already holds: callers that wrap the text build
// it in place instead of copying it once more.
void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& out);

// Strict: canonical padding, zero unused bits, nothing outside the alphabet. The error texts are
// shown to the user: "Invalid symbol {byte}, offset {offset}.", "Invalid input length: {count}",
// "Invalid last symbol {byte}, offset {offset}.", "Invalid padding".
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace kelvarn
