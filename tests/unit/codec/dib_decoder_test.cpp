#include "codec/dib_decoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "dib_builder.h"

namespace kelvarn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::DibShape;

// With this value three colour masks, red, green and blue, follow a 40-byte header; with the next
// one an alpha mask comes fourth.
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;

// Rows are given in stored order and without padding, so for a positive height the first one is
// the bottom of the image.
DibShape shape(std::uint32_t header_size, std::int32_t width, std::int32_t height,
               std::uint16_t bit_count, std::vector<Bytes> rows, std::uint32_t compression = 0) {
  DibShape s;
  s.header_size = header_size;
  s.width = width;
  s.height = height;
  s.bit_count = bit_count;
  s.rows = std::move(rows);
  s.compression = compression;
  return s;
}

// Fills the mask fields regardless of the header size; the builder writes as many of them as the
// header has room for.
DibShape with_header_masks(DibShape s, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                           std::uint32_t a) {
  s.header_masks[0] = r;
  s.header_masks[1] = g;
  s.header_masks[2] = b;
  s.header_masks[3] = a;
  return s;
}

DibShape with_trailing_masks(DibShape s, std::vector<std::uint32_t> masks) {
  s.trailing_masks = std::move(masks);
  return s;
}

// A colours_used of 0 stands for the full table of the bit depth, so 4-bit pixels then need 16
// entries.
DibShape with_palette(DibShape s, Bytes palette, std::uint32_t colours_used = 0) {
  s.palette = std::move(palette);
  s.colours_used = colours_used;
  return s;
}

// Entries are stored as blue, green, red and a spare byte, and the channels differ by one so that
// a swapped order shows. Entry 1 is stored as 16, 17, 18 and is expected as red 18, green 17, blue
// 16.
Bytes grey_ramp_palette(int entries) {
  Bytes palette;
  for (int i = 0; i < entries; ++i) {
    palette.insert(palette.end(),
                   {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(i * 16 + 1),
                    static_cast<std::uint8_t>(i * 16 + 2), 0});
  }
  return palette;
}

struct DecodeCase {
  std::string name;
  DibShape shape;
  std::uint32_t width, height;
  Bytes expected;  // RGBA8, top row first
};

std::vector<DecodeCase> decode_cases() {
  // Two pixels, the second with alpha 0. Since the first has alpha 0x80, the alpha channel is not
  // zero everywhere and must be kept where a mask declares it.
  const Bytes bgra = {1, 2, 3, 0x80, 4, 5, 6, 0};
  const Bytes rgb_kept_alpha = {3, 2, 1, 0x80, 6, 5, 4, 0};
  const Bytes rgb_opaque = {3, 2, 1, 255, 6, 5, 4, 255};
  // Low byte first, the pixels are FFFF, F800, 07E0 and 8410. The last has red 16 of 31, green 32
  // of 63 and blue 16 of 31, which scale to 131.6, 129.5 and 131.6 and round to 132, 130 and 132.
  const Bytes rgb565 = {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84};
  const Bytes rgb565_expected = {255, 255, 255, 255, 255, 0,   0,   255,
                                 0,   255, 0,   255, 132, 130, 132, 255};
  // Packed pixels start at the high bits. The 4-bit bytes 1F 20 hold the indices 1, 15 and 2, and
  // the last half byte is unused because the width is 3. In the 555 case the fourth pixel is
  // 0x8000: its top bit belongs to no channel, so it reads as opaque black.
  return {
      {"24-bit bottom-up",
       shape(40, 2, 2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
       2,
       2,
       {9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
      {"24-bit top-down",
       shape(40, 2, -2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
       2,
       2,
       {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}},
      {"32-bit without alpha mask is opaque", shape(40, 2, 1, 32, {bgra}), 2, 1, rgb_opaque},
      {"32-bit V5 with alpha mask keeps alpha",
       with_header_masks(shape(124, 2, 1, 32, {bgra}), 0, 0, 0, 0xFF000000), 2, 1, rgb_kept_alpha},
      {"32-bit 56-byte header with alpha mask keeps alpha",
       with_header_masks(shape(56, 2, 1, 32, {bgra}), 0, 0, 0, 0xFF000000), 2, 1, rgb_kept_alpha},
      {"32-bit V5 without alpha mask is opaque", shape(124, 2, 1, 32, {bgra}), 2, 1, rgb_opaque},
      {"32-bit V5 alpha mask with the header's own colour masks",
       with_header_masks(shape(124, 2, 1, 32, {bgra}), 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
       2,
       1,
       {1, 2, 3, 0x80, 4, 5, 6, 0}},
      {"32-bit bit fields after a 40-byte header",
       with_trailing_masks(shape(40, 2, 1, 32, {bgra}, kBiBitFields), {0xFF0000, 0xFF00, 0xFF}), 2,
       1, rgb_opaque},
      {"32-bit alpha bit fields after a 40-byte header",
       with_trailing_masks(shape(40, 2, 1, 32, {bgra}, kBiAlphaBitFields),
                           {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
       2, 1, rgb_kept_alpha},
      {"32-bit bit fields in a 52-byte header",
       with_header_masks(shape(52, 2, 1, 32, {bgra}, kBiBitFields), 0xFF0000, 0xFF00, 0xFF, 0), 2,
       1, rgb_opaque},
      {"32-bit alpha that is zero everywhere is opaque",
       with_header_masks(shape(124, 1, 1, 32, {{1, 2, 3, 0}}, kBiBitFields), 0xFF0000, 0xFF00, 0xFF,
                         0xFF000000),
       1,
       1,
       {3, 2, 1, 255}},
      {"32-bit V5 bit fields with the masks repeated after the header",
       with_trailing_masks(with_header_masks(shape(124, 2, 1, 32, {bgra}, kBiBitFields), 0xFF0000,
                                             0xFF00, 0xFF, 0xFF000000),
                           {0xFF0000, 0xFF00, 0xFF}),
       2, 1, rgb_kept_alpha},
      {"16-bit 565 bit fields after a 40-byte header",
       with_trailing_masks(shape(40, 4, 1, 16, {rgb565}, kBiBitFields), {0xF800, 0x07E0, 0x001F}),
       4, 1, rgb565_expected},
      {"16-bit 565 bit fields in a V4 header",
       with_header_masks(shape(108, 4, 1, 16, {rgb565}, kBiBitFields), 0xF800, 0x07E0, 0x001F, 0),
       4, 1, rgb565_expected},
      {"16-bit default 555",
       shape(40, 4, 1, 16, {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x00, 0x80}}),
       4,
       1,
       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255}},
      {"8-bit palette with three colours; a missing entry reads black",
       with_palette(shape(40, 5, 1, 8, {{0, 1, 2, 1, 200}}),
                    {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}, 3),
       5,
       1,
       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 0, 255}},
      {"4-bit palette, odd width",
       with_palette(shape(40, 3, 1, 4, {{0x1F, 0x20}}), grey_ramp_palette(16)),
       3,
       1,
       {18, 17, 16, 255, 242, 241, 240, 255, 34, 33, 32, 255}},
      {"1-bit palette",
       with_palette(shape(40, 10, 1, 1, {{0b10110000, 0b01000000}}),
                    {0, 0, 0, 0, 255, 255, 255, 0}),
       10,
       1,
       {255, 255, 255, 255, 0, 0,   0, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 0,   0,   0, 255, 0, 0,   0,   255, 0,   0,   0,   255,
        0,   0,   0,   255, 0, 0,   0, 255, 255, 255, 255, 255}},
      {"core header, 1-bit with three-byte entries",
       with_palette(shape(12, 2, 1, 1, {{0b01000000}}), {10, 20, 30, 40, 50, 60}),
       2,
       1,
       {30, 20, 10, 255, 60, 50, 40, 255}},
      {"core header, 24-bit", shape(12, 1, 1, 24, {{1, 2, 3}}), 1, 1, {3, 2, 1, 255}},
  };
}

TEST(DibDecoder, DecodesEachPixelFormatExactly) {
  for (const auto& c : decode_cases()) {
    const Bytes dib = test::build_dib(c.shape);
    auto image = decode_dib_rgba8(dib);
    ASSERT_TRUE(image.ok()) << c.name << ": " << image.error();
    EXPECT_EQ(image->width, c.width) << c.name;
    EXPECT_EQ(image->height, c.height) << c.name;
    EXPECT_EQ(image->pixels, c.expected) << c.name;

    // The same bitmap behind a file header must decode alike; the offset then points right behind
    // the masks and palette.
    auto from_file = decode_bmp_file_rgba8(test::build_bmp(c.shape));
    ASSERT_TRUE(from_file.ok()) << c.name << " as a file: " << from_file.error();
    EXPECT_EQ(from_file->pixels, c.expected) << c.name << " as a file";
  }
}

TEST(DibDecoder, EveryTruncationIsRefusedOrLosesNothing) {
  for (const auto& c : decode_cases()) {
    // Cut short, repeated masks read like the pixels of a bitmap without them: no bytes tell
    // the two apart, so that case is left out.
    if (c.shape.header_size > 40 && !c.shape.trailing_masks.empty()) continue;
    const Bytes dib = test::build_dib(c.shape);
    // Stops one byte before the full length, which the previous test covers. Size 0 is included,
    // so an empty span is tried as well.
    for (std::size_t size = 0; size < dib.size(); ++size) {
      auto image = decode_dib_rgba8(std::span(dib).first(size));
      // Only the padding of the last row may be absent from a bitmap that decodes.
      if (image.ok()) {
        // At most three bytes may be missing, which is the longest padding a row can have. If a
        // real pixel byte were lost, the comparison of the pixels would fail too.
        EXPECT_GT(size + 4, dib.size()) << c.name;
        EXPECT_EQ(image->pixels, c.expected) << c.name << ", " << size << " bytes";
      }
    }
  }
}

TEST(BmpFile, FindsPixelsThroughTheFileHeaderOffset) {
  // The height is positive, so the second stored row, 4 5 6, comes out on top.
  const DibShape s = shape(40, 1, 2, 24, {{1, 2, 3}, {4, 5, 6}});
  const Bytes expected = {6, 5, 4, 255, 3, 2, 1, 255};
  struct Case {
    const char* name;
    Bytes file;
  };
  // With the gap, the offset of 60 has to be followed, or the filler bytes would be read as
  // pixels. The other three offsets cannot be right, as they point past the end or into the
  // headers, and the pixels are expected directly after the tables instead.
  const Case cases[] = {
      {"gap before the pixels", test::build_bmp(s, 0, 6)},
      {"offset beyond the file", test::build_bmp(s, 0xFFFFFFF0)},
      {"offset inside the file header", test::build_bmp(s, 2)},
      {"offset inside the info header", test::build_bmp(s, 30)},
  };
  for (const auto& c : cases) {
    auto image = decode_bmp_file_rgba8(c.file);
    ASSERT_TRUE(image.ok()) << c.name << ": " << image.error();
    EXPECT_EQ(image->pixels, expected) << c.name;
  }
}

TEST(BmpFile, RefusesWhatIsNotABmpFile) {
  // An empty input, one with the right letters but too short for a file header, and one of 15
  // bytes with a wrong first letter.
  const Bytes inputs[] = {{}, {'B', 'M', 0, 0}, {'X', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40}};
  for (const auto& input : inputs) {
    auto image = decode_bmp_file_rgba8(input);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), "Not a BMP file");
  }
}

struct ErrorCase {
  std::string name;
  Bytes dib;
  std::string error;
};

// A size beyond the end would append zeros instead, so callers pass one no larger than the input.
Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<ErrorCase> error_cases() {
  const Bytes row24 = {1, 2, 3};
  // Builds the header without any rows. The cases that use it are expected to fail on a header
  // field or, for the large one, on the absent pixels.
  const auto plain = [&](std::int32_t w, std::int32_t h, std::uint16_t bits = 24,
                         std::uint32_t compression = 0) {
    return test::build_dib(shape(40, w, h, bits, {}, compression));
  };
  // INT_MIN has no positive counterpart in 32 bits, so the expected 2147483648 requires widening
  // before the sign is dropped. The 8000 x 8000 case passes the size limit and must be refused for
  // its absent pixels. The case cut to 46 bytes has a 40-byte header, a padded first row of 4 and
  // two of the three bytes of the last row. The 8-bit case offers 10 palette entries where 256 are
  // implied, and 17 colours exceed the 16 that 4 bits can index.
  return {
      {"nothing", {}, "Bitmap header truncated"},
      {"three bytes", {40, 0, 0}, "Bitmap header truncated"},
      {"unknown header size", test::build_dib(shape(64, 1, 1, 24, {row24})),
       "Unsupported bitmap header size: 64"},
      {"header cut short", cut(plain(1, 1), 30), "Bitmap header truncated"},
      {"V5 header cut short", cut(test::build_dib(shape(124, 1, 1, 24, {row24})), 100),
       "Bitmap header truncated"},
      {"zero width", plain(0, 2), "Invalid bitmap dimensions: 0 x 2"},
      {"zero height", plain(2, 0), "Invalid bitmap dimensions: 2 x 0"},
      {"negative width", plain(-3, 2), "Invalid bitmap dimensions: -3 x 2"},
      {"absurd size", plain(100000, 100000), "Image too large: 100000 x 100000"},
      {"most negative height", plain(1, INT_MIN), "Image too large: 1 x 2147483648"},
      {"large and empty", plain(8000, 8000), "Bitmap pixel data truncated"},
      {"bit count 0", plain(1, 1, 0), "Unsupported bitmap bit count: 0"},
      {"bit count 2", plain(1, 1, 2), "Unsupported bitmap bit count: 2"},
      {"bit count 64", plain(1, 1, 64), "Unsupported bitmap bit count: 64"},
      {"RLE8", plain(1, 1, 8, 1), "Unsupported bitmap compression: 1"},
      {"RLE4", plain(1, 1, 4, 2), "Unsupported bitmap compression: 2"},
      {"JPEG inside", plain(1, 1, 0 + 24, 4), "Unsupported bitmap compression: 4"},
      {"PNG inside", plain(1, 1, 32, 5), "Unsupported bitmap compression: 5"},
      {"bit fields on 24-bit pixels", plain(1, 1, 24, kBiBitFields),
       "Unsupported bitmap compression: 3 with 24 bits per pixel"},
      {"masks cut short",
       cut(test::build_dib(
               with_trailing_masks(shape(40, 1, 1, 32, {}, kBiBitFields), {0xFF0000, 0xFF00})),
           48),
       "Bitmap masks truncated"},
      {"colour count beyond the bit count",
       test::build_dib(with_palette(shape(40, 1, 1, 4, {{0}}), grey_ramp_palette(17), 17)),
       "Invalid bitmap colour count: 17"},
      {"colour table cut short",
       test::build_dib(with_palette(shape(40, 1, 1, 8, {}), grey_ramp_palette(10))),
       "Bitmap colour table truncated"},
      {"pixel data one byte short", cut(test::build_dib(shape(40, 1, 2, 24, {row24, row24})), 46),
       "Bitmap pixel data truncated"},
      {"mask with a gap",
       test::build_dib(with_trailing_masks(shape(40, 1, 1, 32, {{0, 0, 0, 0}}, kBiBitFields),
                                           {0xFF00FF, 0xFF00, 0xFF})),
       "Unsupported bitmap bit masks"},
  };
}

TEST(DibDecoder, RefusesHostileInputWithAClearError) {
  for (const auto& c : error_cases()) {
    auto image = decode_dib_rgba8(c.dib);
    ASSERT_FALSE(image.ok()) << c.name;
    EXPECT_EQ(image.error(), c.error) << c.name;
    // Only the refusal of a size is coded as such: the readers tell it apart by the code.
    const bool too_large = std::string_view(c.error).starts_with("Image too large:");
    EXPECT_EQ(image.code() == ErrorCode::image_too_large, too_large) << c.name;
  }
}

}  // namespace
}  // namespace kelvarn
