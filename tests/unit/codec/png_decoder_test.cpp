#include "codec/png_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "codec/png_encoder.h"
#include "png_test_images.h"

namespace kelvarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Leaves rows, palette and colour key to the caller, who must supply rows already packed at the
// given bit depth.
test::PngShape shape(std::uint32_t width, std::uint32_t height, int color_type, int bit_depth,
                     bool interlaced = false) {
  test::PngShape s;
  s.width = width;
  s.height = height;
  s.color_type = color_type;
  s.bit_depth = bit_depth;
  s.interlaced = interlaced;
  return s;
}

struct DecodeCase {
  const char* name;
  test::PngShape shape;
  Bytes expected;  // RGBA8, rows top to bottom
};

std::vector<DecodeCase> decode_cases() {
  std::vector<DecodeCase> cases;
  {
    test::PngShape s = shape(10, 2, 0, 1);
    // Ten 1-bit pixels need two bytes a row, leftmost pixel in the highest bit; the last six bits
    // are padding. Row 0 reads 10110000 01, and each 1 becomes 255.
    s.rows = {{0b10110000, 0b01000000}, {0b00000000, 0b11000000}};
    Bytes e;
    const int bits[2][10] = {{1, 0, 1, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}};
    for (auto& row : bits) {
      for (int b : row)
        e.insert(e.end(), {Bytes::value_type(b * 255), Bytes::value_type(b * 255),
                           Bytes::value_type(b * 255), 255});
    }
    cases.push_back({"grey 1-bit", s, e});
  }
  {
    test::PngShape s = shape(3, 1, 3, 8);
    s.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    s.palette_alpha = {0, 128};  // the third entry has none and stays opaque
    // Indices run backwards through the palette: 2 gives opaque blue, 1 green with alpha 128, 0
    // red with alpha 0.
    s.rows = {{2, 1, 0}};
    cases.push_back({"palette with tRNS", s, {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0}});
  }
  {
    test::PngShape s = shape(2, 1, 3, 2);
    s.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // Two bits per pixel from the top: 10 is entry 2 (70, 80, 90) and 01 is entry 1 (40, 50, 60).
    // The low four bits are padding.
    s.rows = {{0b10010000}};
    cases.push_back({"palette 2-bit", s, {70, 80, 90, 255, 40, 50, 60, 255}});
  }
  {
    test::PngShape s = shape(2, 2, 6, 16);
    // Samples are big-endian pairs. The values are chosen so that keeping the high byte and
    // rounding agree: 0x8080 gives 128 and 0x1200 gives 18.
    s.rows = {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x12, 0x00, 0, 0, 0, 0, 0, 0, 0, 0},
              {0x12, 0x00, 0x12, 0x00, 0x12, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
               0xFF, 0xFF}};
    cases.push_back(
        {"RGBA 16-bit", s, {255, 0, 128, 18, 0, 0, 0, 0, 18, 18, 18, 255, 255, 255, 255, 255}});
  }
  {
    test::PngShape s = shape(2, 1, 4, 8);
    s.rows = {{100, 50, 200, 255}};
    cases.push_back({"grey with alpha", s, {100, 100, 100, 50, 200, 200, 200, 255}});
  }
  {
    test::PngShape s = shape(2, 1, 2, 8);
    s.rows = {{1, 2, 3, 4, 5, 6}};
    s.colour_key = true;
    // A pixel equal to the key in all three channels gets alpha 0 but keeps its colour; the other
    // one stays opaque.
    s.key_red = 4, s.key_green = 5, s.key_blue = 6;
    cases.push_back({"RGB with colour key", s, {1, 2, 3, 255, 4, 5, 6, 0}});
  }
  {
    // Adam7 interlacing works in 8 x 8 tiles, so 9 x 9 fills all seven passes and also leaves
    // partial tiles at the right and bottom. x and y are stored in each pixel, so a misplaced one
    // shows.
    test::PngShape s = shape(9, 9, 2, 8, true);
    Bytes e;
    for (std::uint8_t y = 0; y < 9; ++y) {
      Bytes row;
      for (std::uint8_t x = 0; x < 9; ++x) {
        row.insert(row.end(), {x, y, static_cast<std::uint8_t>(x * y)});
        e.insert(e.end(), {x, y, static_cast<std::uint8_t>(x * y), 255});
      }
      s.rows.push_back(row);
    }
    cases.push_back({"interlaced RGB", s, e});
  }
  return cases;
}

TEST(PngDecoder, ConvertsEveryColourTypeToRgba8) {
  for (const auto& c : decode_cases()) {
    const Bytes png = test::write_png_with_libpng(c.shape);
    auto image = decode_png_rgba8(png);
    ASSERT_TRUE(image.ok()) << c.name << ": " << image.error();
    EXPECT_EQ(image->width, c.shape.width) << c.name;
    EXPECT_EQ(image->height, c.shape.height) << c.name;
    EXPECT_EQ(image->pixels, c.expected) << c.name;
  }
}

// Noise hardly compresses, so the image data stays near its raw 8 * (1 + 64) = 520 bytes, which
// gives the damage tests plenty of positions to hit.
Bytes small_png() {
  test::PngShape s = shape(16, 8, 6, 8);
  std::mt19937 rng(5);
  for (int y = 0; y < 8; ++y) {
    Bytes row(16 * 4);
    for (auto& b : row) b = static_cast<std::uint8_t>(rng());
    s.rows.push_back(row);
  }
  return test::write_png_with_libpng(s);
}

TEST(PngDecoder, RefusesWhatIsNotAPng) {
  const std::vector<Bytes> inputs = {
      {}, {0x89, 'P', 'N', 'G'}, {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, Bytes(100, 'A')};
  for (const auto& input : inputs) {
    auto image = decode_png_rgba8(input);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), "Not a PNG file");
  }
}

TEST(PngDecoder, RefusesEveryTruncation) {
  const Bytes png = small_png();
  const auto whole = decode_png_rgba8(png);
  ASSERT_TRUE(whole.ok());
  // Starts at 8 so that the signature is whole and the error is about damage, not about the file
  // type. The last size lacks one byte of the final checksum.
  for (std::size_t size = 8; size < png.size(); ++size) {
    auto image = decode_png_rgba8(std::span(png).first(size));
    ASSERT_FALSE(image.ok()) << size << " bytes";
    EXPECT_EQ(image.error().rfind("Damaged PNG file: ", 0), 0u) << image.error();
  }
}

TEST(PngDecoder, RefusesDamagedChunks) {
  const Bytes png = small_png();
  // Byte 17 lies in the header's width and byte 29 starts the header's checksum (8 + 4 + 4 + 13).
  // Byte 45 falls in the data of the chunk that follows the header.
  for (std::size_t at : {std::size_t{17}, std::size_t{29}, std::size_t{45}, png.size() / 2}) {
    Bytes damaged = png;
    damaged[at] ^= 0x40;
    auto image = decode_png_rgba8(damaged);
    EXPECT_FALSE(image.ok()) << "byte " << at;
  }
}

// Damage inside the compressed data, with the chunk's CRC made to match: only the zlib checksum
// (or the deflate stream itself) can tell.
TEST(PngDecoder, RefusesDamagedImageDataWithAMatchingCrc) {
  test::PngShape s = shape(16, 8, 0, 8);
  for (int y = 0; y < 8; ++y) s.rows.push_back(Bytes(16, static_cast<std::uint8_t>(y * 30)));
  const Bytes png = test::write_png_with_libpng(s);
  const auto whole = decode_png_rgba8(png);
  ASSERT_TRUE(whole.ok());
  const auto chunks = test::split_png_chunks(png);
  std::size_t refused = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].first != "IDAT") continue;
    // The first two bytes, the zlib header, are skipped. Rows of a single grey compress well, so
    // trying every later byte stays cheap.
    for (std::size_t at = 2; at < chunks[i].second.size(); ++at) {
      auto damaged = chunks;
      damaged[i].second[at] ^= 0x10;
      auto image = decode_png_rgba8(test::assemble_png(damaged));
      // A flip in the unused bits after the last deflate block changes nothing.
      if (image.ok()) {
        EXPECT_EQ(image->pixels, whole->pixels) << "IDAT byte " << at;
      } else {
        ++refused;
      }
    }
  }
  // Guards against an empty pass: without it, a decoder that returned the right pixels despite the
  // damage would go unnoticed.
  EXPECT_GT(refused, 5u);
}

TEST(PngDecoder, RefusesOversizedImagesBeforeDecoding) {
  struct Case {
    std::uint32_t width, height;
    std::string error;
    ErrorCode code;
  };
  const Case cases[] = {
      {100000, 100000, "Image too large: 100000 x 100000", ErrorCode::image_too_large},
      {8193, 8192, "Image too large: 8193 x 8192", ErrorCode::image_too_large},
      // Within the limit, but no file this small can hold that many pixels.
      {8000, 8000, "Damaged PNG file: image data too short", ErrorCode::failed},
  };
  for (const auto& c : cases) {
    const Bytes png = test::assemble_png({{"IHDR", test::ihdr_data(c.width, c.height, 8, 6)},
                                          {"IDAT", {0x78, 0x01, 0x03, 0x00}},
                                          {"IEND", {}}});
    auto image = decode_png_rgba8(png);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), c.error);
    EXPECT_EQ(image.code(), c.code) << c.error;
  }
}

TEST(PngDecoder, ReadsImageDataHeldInOneLargeChunk) {
  const std::uint32_t width = 1600, height = 1500;
  Bytes pixels(std::size_t{width} * height * 4);
  std::mt19937 rng(11);
  for (auto& b : pixels) b = static_cast<std::uint8_t>(rng());
  auto png = encode_png_rgba8(width, height, pixels);
  ASSERT_TRUE(png.ok());
  const Bytes joined = test::join_idat_chunks(*png);
  // Merging chunks saves 12 bytes for each one removed. A smaller file thus proves that the
  // encoder had split the 9600000 bytes of noise and that the joined chunk is larger than it
  // normally writes.
  ASSERT_LT(joined.size(), png->size());
  auto image = decode_png_rgba8(joined);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->pixels, pixels);
}

TEST(PngDecoder, SkipsAnOversizedAncillaryChunk) {
  const Bytes png = small_png();
  Bytes text(9u << 20, 'x');
  // A tEXt chunk is a keyword, a zero byte and then text, so these two bytes make the 9 MiB block
  // well formed.
  text[0] = 'k';
  text[1] = 0;
  // The new chunk goes in right after the signature and header, 8 + 25 = 33 bytes. assemble_png
  // puts a signature in front, hence the 8 bytes skipped when copying the chunk.
  Bytes with_text(png.begin(), png.begin() + 33);
  const Bytes chunk = test::assemble_png({{"tEXt", text}});
  with_text.insert(with_text.end(), chunk.begin() + 8, chunk.end());
  with_text.insert(with_text.end(), png.begin() + 33, png.end());
  auto image = decode_png_rgba8(with_text);
  auto plain = decode_png_rgba8(png);
  ASSERT_TRUE(image.ok()) << image.error();
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(image->pixels, plain->pixels);
}

}  // namespace
}  // namespace kelvarn
