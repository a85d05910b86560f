#include "codec/base64.h"

#include <array>
#include <cstring>

namespace kelvarn {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;
constexpr char kPad = '=';

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(kInvalid);
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr auto kDecodeTable = make_decode_table();

// Two output characters per 12 input bits: halves the table look-ups of the main loop.
std::array<std::uint16_t, 4096> make_pair_table() {
  std::array<std::uint16_t, 4096> table{};
  for (unsigned i = 0; i < 4096; ++i) {
    char pair[2] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    std::memcpy(&table[i], pair, 2);
  }
  return table;
}

const std::array<std::uint16_t, 4096>& pair_table() {
  static const auto table = make_pair_table();
  return table;
}

std::uint8_t symbol_value(char c) {
  return kDecodeTable[static_cast<unsigned char>(c)];
}

Error invalid_symbol(std::size_t offset, char c) {
  return make_error("Invalid symbol " + std::to_string(static_cast<unsigned char>(c)) +
                    ", offset " + std::to_string(offset) + ".");
}

// Decodes the complete groups before the last one; a pad there is out of place.
Result<void> decode_body(std::string_view text, std::size_t end, std::uint8_t* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < end; i += 4, out += 3) {
    const std::uint32_t a = kDecodeTable[in[i]];
    const std::uint32_t b = kDecodeTable[in[i + 1]];
    const std::uint32_t c = kDecodeTable[in[i + 2]];
    const std::uint32_t d = kDecodeTable[in[i + 3]];
    // Valid values stay below 64, so one test covers all four symbols.
    if (((a | b | c | d) & 0x80) != 0) {
      for (std::size_t k = i;; ++k) {
        if (symbol_value(text[k]) == kInvalid) return invalid_symbol(k, text[k]);
      }
    }
    const std::uint32_t word = (a << 18) | (b << 12) | (c << 6) | d;
    out[0] = static_cast<std::uint8_t>(word >> 16);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word);
  }
  return success();
}

// The last group (one to four characters, the only place where padding may stand). Appends its
// bytes to `out`.
Result<void> decode_tail(std::string_view text, std::size_t start, std::vector<std::uint8_t>& out) {
  std::uint32_t values[4] = {0, 0, 0, 0};
  std::size_t symbols = 0;
  std::size_t pads = 0;
  std::size_t first_pad = 0;
  char last_symbol = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kPad) {
      // A group needs two data characters before any padding.
      if (i - start < 2) return invalid_symbol(i, c);
      if (pads++ == 0) first_pad = i;
      continue;
    }
    if (pads > 0) return invalid_symbol(first_pad, kPad);
    const std::uint8_t v = symbol_value(c);
    if (v == kInvalid) return invalid_symbol(i, c);
    values[symbols++] = v;
    last_symbol = c;
  }
  if (!text.empty() && symbols < 2) {
    return make_error("Invalid input length: " + std::to_string(start + symbols));
  }
  if ((symbols + pads) % 4 != 0) return make_error("Invalid padding");
  if (symbols == 0) return success();

  const std::size_t byte_count = symbols * 6 / 8;
  const std::uint32_t word =
      (values[0] << 26) | (values[1] << 20) | (values[2] << 14) | (values[3] << 8);
  const std::uint32_t unused_bits = ~0u >> (byte_count * 8);
  if ((word & unused_bits) != 0) {
    return make_error("Invalid last symbol " +
                      std::to_string(static_cast<unsigned char>(last_symbol)) + ", offset " +
                      std::to_string(start + symbols - 1) + ".");
  }
  for (std::size_t k = 0; k < byte_count; ++k) {
    out.push_back(static_cast<std::uint8_t>(word >> (24 - 8 * k)));
  }
  return success();
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  base64_encode_append(bytes, text);
  return text;
}

void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + base64_encoded_size(bytes.size()));
  const auto& pairs = pair_table();
  const std::size_t full = bytes.size() / 3;
  const std::uint8_t* in = bytes.data();
  char* to = out.data() + start;
  for (std::size_t i = 0; i < full; ++i, in += 3, to += 4) {
    const std::uint32_t word = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    std::memcpy(to, &pairs[word >> 12], 2);
    std::memcpy(to + 2, &pairs[word & 0xFFF], 2);
  }
  const std::size_t rest = bytes.size() % 3;
  if (rest != 0) {
    const std::uint32_t word =
        (std::uint32_t{in[0]} << 16) | (rest == 2 ? std::uint32_t{in[1]} << 8 : 0);
    to[0] = kAlphabet[word >> 18];
    to[1] = kAlphabet[(word >> 12) & 63];
    to[2] = rest == 2 ? kAlphabet[(word >> 6) & 63] : kPad;
    to[3] = kPad;
  }
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  const std::size_t remainder = text.size() % 4;
  // A lone trailing character that is neither a symbol nor a pad (typically a line break) is
  // named before anything else is read.
  if (remainder == 1) {
    const char last = text.back();
    if (last != kPad && symbol_value(last) == kInvalid) {
      return invalid_symbol(text.size() - 1, last);
    }
  }
  // The last group, complete or not, may hold padding; everything before it must not.
  std::size_t body_end = text.size() - remainder;
  if (remainder == 0 && body_end >= 4) body_end -= 4;

  std::vector<std::uint8_t> bytes(body_end / 4 * 3);
  bytes.reserve(bytes.size() + 3);
  if (auto body = decode_body(text, body_end, bytes.data()); !body) return body.failure();
  if (auto tail = decode_tail(text, body_end, bytes); !tail) return tail.failure();
  return bytes;
}

}  // namespace kelvarn
