/*
 * Tests encode_png_rgba8 by reading its output at fixed byte offsets, by walking its chunks and by
 * decoding it with both the project's decoder and libpng. Using libpng as well keeps an error
 * shared by encoder and decoder from cancelling out. Generated pixels come from seeded noise,
 * which hardly compresses, or from a formula, so runs are repeatable. Bad dimensions and short
 * buffers must be refused with exact messages.
 */
#include "codec/png_encoder.h"

#include <gtest/gtest.h>

#include <random>

#include "codec/png_decoder.h"
#include "png_test_images.h"

namespace kelvarn {
namespace {

std::vector<std::uint8_t> noise(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> pixels(size);
  for (auto& p : pixels) p = static_cast<std::uint8_t>(rng());
  return pixels;
}

// Values wrap at 256, so wide images are fine: x = 299 stores 43 for red and 212 for alpha. Alpha
// varies on purpose, so losing it would show.
std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixels.insert(pixels.end(),
                    {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                     static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  return pixels;
}

// PNG stores integers with the highest byte first: 0, 0, 1, 44 reads as 300. The caller must make
// sure that at + 3 is inside the buffer.
std::uint32_t u32_be(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Size {
  std::uint32_t width, height;
};

TEST(PngEncoder, WritesSignatureAndHeaderFields) {
  // 300 and 513 need two bytes each, so a header written in the wrong byte order would not read
  // back as the same size.
  for (Size s : {Size{1, 1}, Size{3, 2}, Size{300, 7}, Size{2, 513}}) {
    const auto pixels = gradient(s.width, s.height);
    auto png = encode_png_rgba8(s.width, s.height, pixels);
    ASSERT_TRUE(png.ok()) << png.error();
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the signature plus the whole header chunk, so the fixed offsets read below stay
    // in range.
    ASSERT_GT(png->size(), 33u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png->begin()));
    EXPECT_EQ(u32_be(*png, 8), 13u);
    EXPECT_EQ(std::string(png->begin() + 12, png->begin() + 16), "IHDR");
    EXPECT_EQ(u32_be(*png, 16), s.width);
    EXPECT_EQ(u32_be(*png, 20), s.height);
    EXPECT_EQ((*png)[24], 8);  // bit depth
    EXPECT_EQ((*png)[25], 6);  // RGBA
    EXPECT_EQ((*png)[28], 0);  // not interlaced
    // The file ends with a 12-byte IEND chunk, which puts its type between 8 and 4 bytes from the
    // end, just before the checksum.
    EXPECT_EQ(std::string(png->end() - 8, png->end() - 4), "IEND");
  }
}

TEST(PngEncoder, RoundTripsThroughBothDecoders) {
  struct Case {
    Size size;
    std::vector<std::uint8_t> pixels;
  };
  // The single pixel has alpha 0 but a colour of 10, 20, 30, which must survive: the encoder may
  // neither clear nor premultiply hidden colour.
  const Case cases[] = {
      {{1, 1}, {10, 20, 30, 0}},
      {{1, 300}, noise(1 * 300 * 4, 1)},
      {{257, 3}, noise(257 * 3 * 4, 2)},
      {{64, 64}, gradient(64, 64)},
  };
  for (const auto& c : cases) {
    auto png = encode_png_rgba8(c.size.width, c.size.height, c.pixels);
    ASSERT_TRUE(png.ok()) << png.error();
    auto ours = decode_png_rgba8(*png);
    ASSERT_TRUE(ours.ok()) << ours.error();
    EXPECT_EQ(ours->width, c.size.width);
    EXPECT_EQ(ours->height, c.size.height);
    EXPECT_EQ(ours->pixels, c.pixels);
    std::uint32_t width = 0, height = 0;
    EXPECT_EQ(test::read_png_with_libpng(*png, width, height), c.pixels);
    EXPECT_EQ(width, c.size.width);
  }
}

TEST(PngEncoder, SplitsLargeImageDataIntoSeveralChunks) {
  // Noise does not compress, so this image needs more than one IDAT chunk.
  const std::uint32_t width = 1200, height = 1000;
  const auto pixels = noise(std::size_t{width} * height * 4, 3);
  auto png = encode_png_rgba8(width, height, pixels);
  ASSERT_TRUE(png.ok()) << png.error();
  std::size_t idat_chunks = 0;
  // at stands on a chunk's length field. Each step adds the data length plus 12 for length, type
  // and checksum, so the 13-byte header leads from 8 to 33. The bound keeps both reads inside the
  // file and still admits the empty end chunk.
  for (std::size_t at = 8; at + 12 <= png->size(); at += 12 + u32_be(*png, at)) {
    if (std::string(png->begin() + static_cast<std::ptrdiff_t>(at + 4),
                    png->begin() + static_cast<std::ptrdiff_t>(at + 8)) == "IDAT") {
      ++idat_chunks;
    }
  }
  EXPECT_GT(idat_chunks, 1u);
  std::uint32_t w = 0, h = 0;
  EXPECT_EQ(test::read_png_with_libpng(*png, w, h), pixels);
}

TEST(PngEncoder, IsDeterministicAndIgnoresExtraBytes) {
  auto pixels = noise(40 * 30 * 4, 9);
  auto first = encode_png_rgba8(40, 30, pixels);
  auto second = encode_png_rgba8(40, 30, pixels);
  // 40 x 30 needs 4800 bytes; the 100 added ones lie past that and must not change the output.
  pixels.insert(pixels.end(), 100, 0xEE);
  auto padded = encode_png_rgba8(40, 30, pixels);
  ASSERT_TRUE(first.ok() && second.ok() && padded.ok());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(*first, *padded);
}

TEST(PngEncoder, RefusesImpossibleDimensions) {
  struct Case {
    Size size;
    std::size_t pixel_bytes;
    std::string error;
  };
  // The order of checks shows here: a zero side is reported even when a buffer is given, and both
  // oversized cases are refused for their dimensions although 16 bytes are far too few. 0x7FFFFFFF
  // is the longest side PNG allows, so that case fails on total size instead. 4 x 4 needs 64 bytes
  // and gets 63.
  const Case cases[] = {
      {{0, 5}, 0, "Invalid image dimensions: 0 x 5"},
      {{5, 0}, 0, "Invalid image dimensions: 5 x 0"},
      {{0, 0}, 16, "Invalid image dimensions: 0 x 0"},
      {{0x80000000u, 1}, 16, "Image dimensions too large for PNG: 2147483648 x 1"},
      {{0x7FFFFFFF, 0x7FFFFFFF}, 16, "Image too large to encode: 2147483647 x 2147483647"},
      {{4, 4}, 63, "Pixel buffer too small for 4 x 4"},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> pixels(c.pixel_bytes, 0);
    auto png = encode_png_rgba8(c.size.width, c.size.height, pixels);
    ASSERT_FALSE(png.ok());
    EXPECT_EQ(png.error(), c.error);
  }
}

}  // namespace
}  // namespace kelvarn
