/*
 * Checks that inflating gives back what was compressed, refuses broken streams and stops at the
 * size limit the caller passes. Inputs are compressed during the test, so no packed data is stored
 * here.
 */
#include "shell/brotli_inflate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/assets/brotli_compress.h"

namespace kelvarn {
namespace {

std::string sample() {
  std::string text;
  // Yields 0, 919, 838 and so on, repeating after 1000 lines: varied enough to give a real stream,
  // repetitive enough to shrink, and the same on every run.
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
  return text;
}

TEST(BrotliInflate, RoundTripsEmptyAndLargeInputs) {
  for (const std::string& input : {std::string(), std::string("a"), sample()}) {
    const std::vector<std::uint8_t> packed = brotli_compress(input).value();
    const Result<std::string> out = brotli_inflate(packed, input.size());
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(*out, input);
  }
}

TEST(BrotliInflate, RefusesDamagedStreams) {
  const std::string input = sample();
  const std::vector<std::uint8_t> packed = brotli_compress(input).value();

  std::vector<std::uint8_t> truncated(packed.begin(), packed.begin() + packed.size() / 2);
  std::vector<std::uint8_t> trailing = packed;
  trailing.push_back(0x00);
  std::vector<std::uint8_t> flipped = packed;
  // XOR with a non-zero value is sure to change the byte.
  flipped[packed.size() / 3] ^= 0xA5;

  EXPECT_FALSE(brotli_inflate(truncated, input.size()).ok());
  EXPECT_FALSE(brotli_inflate(trailing, input.size()).ok());
  EXPECT_FALSE(brotli_inflate({}, input.size()).ok());
  const Result<std::string> out = brotli_inflate(flipped, input.size());
  // Brotli carries no checksum, so a changed byte may still decode. What must not happen is
  // success with the original text.
  EXPECT_TRUE(!out.ok() || *out != input);
}

TEST(BrotliInflate, StopsAtTheSizeBound) {
  // 1,048,576 bytes against a limit of 1000: the small input says nothing about how large the
  // output gets.
  const std::string zeros(1 << 20, '\0');  // packs into a few bytes
  const std::vector<std::uint8_t> packed = brotli_compress(zeros).value();
  const Result<std::string> out = brotli_inflate(packed, 1000);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error(), "Brotli data is larger than allowed");
}

}  // namespace
}  // namespace kelvarn
