// Compares the decoder with a deliberately plain one over generated inputs.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/base64.h"

namespace kelvarn {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The position in the alphabet is the six-bit value, so 'A' is 0 and '/' is 63; -1 marks a foreign
// byte, the pad included.
int value_of(char c) {
  const auto pos = kAlphabet.find(c);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// The outcome as one comparable text: the decoded bytes in hex, or the error.
std::string outcome_of(const Result<std::vector<std::uint8_t>>& result) {
  if (!result.ok()) return "error: " + result.error();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex = "ok: ";
  for (std::uint8_t b : *result) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

// A plain decoder for inputs of the shape "symbols, then pads", bit by bit.
std::string plain_decode_shaped(std::string_view data, std::size_t pads) {
  // Expects alphabet symbols only, with the pads already stripped and counted. The checks run in
  // the order in which the decoder is expected to report faults, so moving one changes the
  // expected message.
  const std::size_t rest = data.size() % 4;
  // A pad may stand only after two or three symbols of the last group and may not overfill it. For
  // "Zg===" rest is 2 and pads is 3, which makes 5, so the first pad at offset 2 is named.
  if (pads > 0 && (rest < 2 || rest + pads > 4)) {
    return "error: Invalid symbol 61, offset " + std::to_string(data.size()) + ".";
  }
  // One leftover symbol carries six bits, too few for a byte.
  if (pads == 0 && rest == 1) {
    return "error: Invalid input length: " + std::to_string(data.size());
  }
  if ((rest + pads) % 4 != 0) return "error: Invalid padding";

  std::vector<std::uint8_t> bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  // For "Zg" the values 25 and 32 give 25 * 64 + 32 = 1632 in 12 bits. Shifting right by 4 yields
  // 102, the letter f, and the four bits left over are zero.
  for (char c : data) {
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value_of(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
      buffer &= (1u << bits) - 1;
    }
  }
  // Nonzero leftover bits mean the text is not the canonical encoding. With "Zh" the buffer ends
  // as 1, so symbol 104 at offset 1 is named. Empty data leaves the buffer zero, so back() is not
  // reached.
  if (buffer != 0) {
    return "error: Invalid last symbol " + std::to_string(static_cast<unsigned char>(data.back())) +
           ", offset " + std::to_string(data.size() - 1) + ".";
  }
  return outcome_of(bytes);
}

// Gives the expected outcome where it is plain, nullopt where several faults compete.
std::optional<std::string> plain_decode(std::string_view text) {
  std::size_t data_end = text.size();
  while (data_end > 0 && text[data_end - 1] == '=') --data_end;
  // Offsets of bytes outside the alphabet before the trailing pads. A '=' among them has data or a
  // foreign byte somewhere after it.
  std::vector<std::size_t> foreign;
  for (std::size_t i = 0; i < data_end; ++i) {
    if (value_of(text[i]) < 0) foreign.push_back(i);
  }
  if (foreign.empty()) return plain_decode_shaped(text.substr(0, data_end), text.size() - data_end);
  if (foreign.size() > 1 || text[foreign[0]] == '=') return std::nullopt;
  // One stray byte in an otherwise well-formed text.
  std::string repaired(text);
  // Any alphabet symbol would do to restore the shape; the decoded bytes are not used, only the
  // kind of outcome.
  repaired[foreign[0]] = 'A';
  const auto rest =
      plain_decode_shaped(std::string_view(repaired).substr(0, data_end), text.size() - data_end);
  // A length or padding fault beside the stray byte leaves open which one is reported first, so
  // there is no verdict. Unused bits are different: the stray byte is expected to win over them.
  if (rest.rfind("ok:", 0) != 0 && rest.rfind("error: Invalid last symbol", 0) != 0) {
    return std::nullopt;
  }
  return "error: Invalid symbol " + std::to_string(static_cast<unsigned char>(text[foreign[0]])) +
         ", offset " + std::to_string(foreign[0]) + ".";
}

std::vector<std::uint8_t> random_bytes(std::mt19937& rng, std::size_t length) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> bytes(length);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
  return bytes;
}

// Picks evenly among 20 characters of the mix and 64 of the alphabet, so '=' comes up 3 times in
// 84 and foreign bytes stay rare enough for many texts to have a single fault.
char random_char(std::mt19937& rng) {
  static constexpr std::string_view kMix = "AZaz09+/=== \n-_:.!\x80\xFF";
  std::uniform_int_distribution<std::size_t> pick(0, kMix.size() + kAlphabet.size() - 1);
  const std::size_t i = pick(rng);
  return i < kMix.size() ? kMix[i] : kAlphabet[i - kMix.size()];
}

// The position may equal the length: erasing and replacing then do nothing, inserting appends, and
// cutting keeps the whole text. This also makes an empty text valid input.
std::string mutate(std::mt19937& rng, std::string text) {
  std::uniform_int_distribution<int> kind(0, 4);
  std::uniform_int_distribution<std::size_t> where(0, text.size());
  const std::size_t at = where(rng);
  switch (kind(rng)) {
    case 0:
      if (at < text.size()) text.erase(at, 1);
      break;
    case 1:
      text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), random_char(rng));
      break;
    case 2:
      if (at < text.size()) text[at] = random_char(rng);
      break;
    case 3:
      text.resize(at);
      break;
    default:
      text += '=';
      break;
  }
  return text;
}

// Whatever the input, an accepted text is exactly the encoding of what it decodes to.
void expect_agreement(const std::string& text, int& compared) {
  const auto actual = base64_decode(text);
  if (actual.ok()) {
    // Runs even where the plain decoder has no verdict, so an accepted text with several competing
    // faults is still caught.
    EXPECT_EQ(base64_encode(*actual), text);
  }
  const auto expected = plain_decode(text);
  if (!expected) return;
  ++compared;
  EXPECT_EQ(outcome_of(actual), *expected) << "input: \"" << text << "\"";
}

TEST(Base64Reference, AgreesOnMutatedEncodings) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> length(0, 40);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = base64_encode(random_bytes(rng, length(rng)));
    // A third of the texts stay untouched, a third get one change and a third two. The fixed seed
    // makes a failure repeatable with the same standard library.
    const int mutations = i % 3;
    for (int m = 0; m < mutations; ++m) text = mutate(rng, text);
    expect_agreement(text, compared);
  }
  // Most mutated texts hold a single fault, so the plain decoder has a verdict on them.
  EXPECT_GT(compared, 10000);
}

TEST(Base64Reference, AgreesOnRandomTexts) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> length(0, 12);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text(length(rng), '\0');
    for (auto& c : text) c = random_char(rng);
    expect_agreement(text, compared);
  }
  // Wholly random texts often hold several faults and get no verdict, hence the lower bound. It
  // guards against a comparison that silently skips nearly everything.
  EXPECT_GT(compared, 1000);
}

TEST(Base64RoundTrip, EveryLengthUpTo300) {
  std::mt19937 rng(42);
  for (std::size_t length = 0; length <= 300; ++length) {
    const auto bytes = random_bytes(rng, length);
    const std::string text = base64_encode(bytes);
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, or 8 characters.
    EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
    auto decoded = base64_decode(text);
    ASSERT_TRUE(decoded.ok()) << length << ": " << decoded.error();
    EXPECT_EQ(*decoded, bytes) << length;
  }
}

}  // namespace
}  // namespace kelvarn
