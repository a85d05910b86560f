/*
 * Pins the base64 encoder and decoder to fixed examples. Tables pair bytes with their text, and
 * the loops check encoding, decoding back, and appending to a string that already holds something.
 * A second table pairs malformed texts with the exact error message, which fixes both the wording
 * and which fault is named when a text has several. Smaller tests cover empty input and the
 * padding rule.
 */
#include "codec/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarn {
namespace {

// Copies by length, so zero bytes inside the text are kept, and a char such as \xFF becomes 255
// whether or not char is signed.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

struct EncodeCase {
  std::string bytes;
  std::string text;
};

TEST(Base64Encode, MatchesKnownVectors) {
  // The bytes FB FF BF split into the six-bit values 62, 63, 62, 63, which exercise the last two
  // symbols of the alphabet. Strings with zero bytes need the explicit length, or they would end
  // at the first zero.
  const EncodeCase cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF", 3), "+/+/"},
      {std::string("\0\0\0\0", 4), "AAAAAA=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(bytes_of(c.bytes)), c.text) << c.text;
    auto decoded = base64_decode(c.text);
    ASSERT_TRUE(decoded.ok()) << c.text << ": " << decoded.error();
    EXPECT_EQ(*decoded, bytes_of(c.bytes)) << c.text;
  }
}

TEST(Base64EncodeAppend, AppendsAfterWhatTheTextHolds) {
  // The expected texts include the quote that the string holds beforehand.
  const EncodeCase cases[] = {
      {"", "\""},
      {"f", "\"Zg=="},
      {"fo", "\"Zm8="},
      {"foobar", "\"Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF\x00", 4), "\"+/+/AA=="},
  };
  for (const auto& c : cases) {
    std::string text = "\"";
    base64_encode_append(bytes_of(c.bytes), text);
    EXPECT_EQ(text, c.text);
    // The 1 is that quote; the rest must match the size predicted from the byte count alone.
    EXPECT_EQ(text.size(), 1 + base64_encoded_size(c.bytes.size())) << c.text;
  }
}

TEST(Base64EncodeAppend, EmptyInputLeavesTheTextAsItWas) {
  std::string text = "prefix";
  base64_encode_append({}, text);
  EXPECT_EQ(text, "prefix");
  std::string empty;
  base64_encode_append({}, empty);
  EXPECT_TRUE(empty.empty());
}

struct ErrorCase {
  std::string text;
  std::string error;
};

TEST(Base64Decode, RejectsWithTheFirstFaultInReadingOrder) {
  // Example for the unused bits: in "Zh==" the h has value 33, binary 100001, but only its top two
  // bits belong to the single byte. The low four, 0001, are not zero, so character 104 at offset 1
  // is named. In "Zm9=" the 9 has value 61, binary 111101, and its low two bits are 01.
  const ErrorCase cases[] = {
      // A data URL: the colon after "data" is the first byte outside the alphabet.
      {"data:image/png;base64,iVBORw0KGgo=", "Invalid symbol 58, offset 4."},
      // Padding missing or short.
      {"Zm9vYg", "Invalid padding"},
      {"Zm9vYmE", "Invalid padding"},
      {"Zm8", "Invalid padding"},
      {"Zg=", "Invalid padding"},
      // Padding is checked before the unused bits.
      {"Zh", "Invalid padding"},
      // Final group with a single character.
      {"Z", "Invalid input length: 1"},
      {"Zm9vY", "Invalid input length: 5"},
      // A pad where only data may stand.
      {"=", "Invalid symbol 61, offset 0."},
      {"====", "Invalid symbol 61, offset 0."},
      {"Z===", "Invalid symbol 61, offset 1."},
      {"Zm9vY=", "Invalid symbol 61, offset 5."},
      {"Zm9v=", "Invalid symbol 61, offset 4."},
      {"Zg===", "Invalid symbol 61, offset 2."},
      {"Zm9==", "Invalid symbol 61, offset 3."},
      {"Zg==Zg==", "Invalid symbol 61, offset 2."},
      // Data after padding names the first pad.
      {"Zm9vYg=A", "Invalid symbol 61, offset 6."},
      {"Zg=\n", "Invalid symbol 61, offset 2."},
      // Bytes outside the alphabet.
      {"Zm 9v", "Invalid symbol 32, offset 2."},
      {"Zm9-", "Invalid symbol 45, offset 3."},
      {"Zm9_", "Invalid symbol 95, offset 3."},
      {"Zm9v\xFF", "Invalid symbol 255, offset 4."},
      {"Zm9v\n", "Invalid symbol 10, offset 4."},
      {std::string("Zm\0v", 4), "Invalid symbol 0, offset 2."},
      // A lone trailing byte outside the alphabet is named before an earlier one.
      {"!m9v\n", "Invalid symbol 10, offset 4."},
      {"!m9vY", "Invalid symbol 33, offset 0."},
      // Unused bits of the last character must be zero.
      {"Zh==", "Invalid last symbol 104, offset 1."},
      {"Zm9=", "Invalid last symbol 57, offset 2."},
      {"Zm9vYmF=", "Invalid last symbol 70, offset 6."},
  };
  for (const auto& c : cases) {
    auto decoded = base64_decode(c.text);
    ASSERT_FALSE(decoded.ok()) << "accepted: " << c.text;
    // The whole message is compared, so a change to its wording or to the order of the decoder's
    // checks shows up here.
    EXPECT_EQ(decoded.error(), c.error) << "input: " << c.text;
  }
}

TEST(Base64Decode, EmptyTextGivesNoBytes) {
  auto decoded = base64_decode("");
  ASSERT_TRUE(decoded.ok());
  EXPECT_TRUE(decoded->empty());
}

TEST(Base64Encode, EndsWithPaddingUnlessLengthIsAMultipleOfThree) {
  // Starts at 1 because back() needs a text that is not empty. Lengths 3, 6 and 9 fill their last
  // group and must end without a pad.
  for (std::size_t length = 1; length <= 9; ++length) {
    const std::string text = base64_encode(std::vector<std::uint8_t>(length, 0xA5));
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(text.back() == '=', length % 3 != 0) << length;
  }
}

}  // namespace
}  // namespace kelvarn
