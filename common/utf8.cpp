/*
 * Walks text one UTF-8 sequence at a time. utf8_sequence_length judges the sequence at a position
 * by the shape its lead byte calls for. Validation stops at the first position that yields 0,
 * while repair replaces one byte there and tries again at the next, so repaired text passes
 * validation.
 */
#include "common/utf8.h"

#include <cstdint>
#include <cstring>

namespace kelvarn {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Bounds of the second byte of a sequence, which rule out overlong forms, surrogates and code
// points past U+10FFFF (RFC 3629, section 4).
struct SequenceShape {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};

SequenceShape shape_of(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  // Must come before the E1..EF range that contains ED, or surrogates such as ED A0 80 (U+D800)
  // would pass.
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  // Continuation bytes, C0, C1 and F5..FF cannot start a sequence.
  return {0, 0, 0};
}

bool is_ascii_block(const char* bytes) {
  std::uint64_t block;
  // Copied because the bytes may not be aligned for a 64-bit read; the caller makes sure that
  // eight are left.
  std::memcpy(&block, bytes, sizeof block);
  return (block & 0x8080808080808080ULL) == 0;
}

}  // namespace

// pos must be below text.size(). A sequence cut off by the end of the text gives 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return 1;
  const SequenceShape shape = shape_of(lead);
  if (shape.length == 0 || text.size() - pos < shape.length) return 0;
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  if (second < shape.second_low || second > shape.second_high) return 0;
  for (std::size_t i = 2; i < shape.length; ++i) {
    if (!is_continuation(static_cast<unsigned char>(text[pos + i]))) return 0;
  }
  return shape.length;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text.size() - pos >= 8 && is_ascii_block(text.data() + pos)) {
      pos += 8;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size() + 16);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = utf8_sequence_length(text, pos);
    if (length == 0) {
      repaired.append(kReplacement);
      // Only one byte is skipped, so what follows is kept: E2 82 41 becomes two replacements and
      // "A".
      ++pos;
    } else {
      repaired.append(text.substr(pos, length));
      pos += length;
    }
  }
  return repaired;
}

}  // namespace kelvarn
