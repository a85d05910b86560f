/*
 * Holds the fast PNG decoder and its matching check function to two references, libpng and the
 * general decoder. Textured pictures written by libpng must come back with libpng's own pixels and
 * size. Forms outside the fast path, and files with one flipped bit, must yield no value from
 * either function, while the general decoder is asked for its own answer on the same bytes. The
 * last test puts its file together by hand from stored zlib blocks, so that it can choose the
 * filter byte of a row itself.
 */
#include "codec/png_fast_decoder.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "codec/png_decoder.h"
#include "png_test_images.h"

namespace kelvarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Smooth areas and noise, so that every filter has work to do.
test::PngShape textured(int color_type, int filters) {
  test::PngShape s;
  s.width = 37;
  s.height = 23;
  s.color_type = color_type;
  s.filters = filters;
  // Meant for colour types 2 (RGB) and 6 (RGBA); another type would get rows of three samples per
  // pixel.
  const int channels = color_type == 6 ? 4 : 3;
  // The seed depends on the arguments alone, so a failing combination gives the same picture on
  // the next run.
  std::mt19937 rng(static_cast<unsigned>(filters * 10 + color_type));
  for (std::uint32_t y = 0; y < s.height; ++y) {
    Bytes row;
    for (std::uint32_t x = 0; x < s.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // Columns 0 to 20 hold a gradient and 21 to 36 noise. The cast keeps the low byte, so the
        // gradient wraps: x 20, y 22, channel 3 gives 140 + 66 + 150 = 356, stored as 100.
        const bool noisy = x > 20;
        row.push_back(static_cast<std::uint8_t>(noisy ? rng() : x * 7 + y * 3 + c * 50));
      }
    }
    s.rows.push_back(row);
  }
  return s;
}

TEST(PngFastDecoder, ReversesEveryFilterForRgbAndRgba) {
  // The single flags force one filter on the rows; PNG_ALL_FILTERS lets libpng pick per row, so
  // filters can mix within one picture.
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                         PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  for (int color_type : {2, 6}) {
    for (int filter : filters) {
      const Bytes png = test::write_png_with_libpng(textured(color_type, filter));
      std::uint32_t width = 0, height = 0;
      const Bytes expected = test::read_png_with_libpng(png, width, height);
      auto fast = decode_png_rgba8_fast(png);
      // An assertion that ends the test, because the lines below dereference the result.
      ASSERT_TRUE(fast.has_value()) << "type " << color_type << ", filter " << filter;
      EXPECT_EQ(fast->width, width);
      EXPECT_EQ(fast->height, height);
      EXPECT_EQ(fast->pixels, expected) << "type " << color_type << ", filter " << filter;
      const auto checked = check_png_rgba8_fast(png);
      ASSERT_TRUE(checked.has_value()) << "type " << color_type << ", filter " << filter;
      EXPECT_EQ(checked->width, width);
      EXPECT_EQ(checked->height, height);
    }
  }
}

TEST(PngFastDecoder, LeavesOtherFormsToTheGeneralDecoder) {
  // The key makes libpng write a tRNS chunk, which turns a plain RGB file into one with
  // transparency.
  test::PngShape keyed = textured(2, PNG_FILTER_NONE);
  keyed.colour_key = true;
  test::PngShape interlaced = textured(6, PNG_FILTER_NONE);
  interlaced.interlaced = true;
  test::PngShape grey;
  grey.width = 2;
  grey.height = 1;
  grey.color_type = 0;
  grey.rows = {{1, 2}};
  for (const auto& shape : {keyed, interlaced, grey}) {
    const Bytes png = test::write_png_with_libpng(shape);
    EXPECT_FALSE(decode_png_rgba8_fast(png).has_value());
    EXPECT_FALSE(check_png_rgba8_fast(png).has_value());
    // Shows that the refusals above come from the form of the file and not from a broken file.
    EXPECT_TRUE(decode_png_rgba8(png).ok());
  }
}

TEST(PngFastDecoder, LeavesDamagedFilesToTheGeneralDecoder) {
  const Bytes png = test::write_png_with_libpng(textured(6, PNG_ALL_FILTERS));
  const auto whole = decode_png_rgba8(png);
  ASSERT_TRUE(whole.ok());
  // Starts behind the 8-byte signature. The step of 7 lands in different fields: within IHDR,
  // offset 8 is in the length, 15 in the type, 22 in the height and 29 in the CRC.
  for (std::size_t at = 8; at < png.size(); at += 7) {
    Bytes damaged = png;
    // Flipping a bit guarantees a changed byte, whatever its value was; overwriting with a
    // constant might not.
    damaged[at] ^= 0x01;
    EXPECT_FALSE(decode_png_rgba8_fast(damaged).has_value()) << "byte " << at;
    EXPECT_FALSE(check_png_rgba8_fast(damaged).has_value()) << "byte " << at;
    // The general decoder passes over damage outside the image data (an ancillary chunk, the
    // trailing IEND); whatever it accepts must be the undamaged picture.
    auto general = decode_png_rgba8(damaged);
    if (general.ok()) {
      EXPECT_EQ(general->pixels, whole->pixels) << "byte " << at;
    }
  }
}

// A zlib stream of stored blocks: the rows go in exactly as given, filter bytes included.
Bytes zlib_stored(const Bytes& data) {
  // The zlib header for deflate data. Read as one big-endian number it must be a multiple of 31:
  // 0x7801 is 30721, or 31 * 991.
  Bytes out = {0x78, 0x01};
  std::size_t at = 0;
  // The body runs at least once, so empty data still gets the final block that a deflate stream
  // needs.
  do {
    const std::size_t length = std::min<std::size_t>(data.size() - at, 0xFFFF);
    const bool last = at + length == data.size();
    // Bit 0 marks the final block and the two bits above it, both zero, mean stored. The rest pads
    // to a whole byte.
    out.push_back(last ? 1 : 0);
    // Length and its complement go low byte first. The 63 bytes of the test below give 3F 00 C0
    // FF.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), data.begin() + at, data.begin() + at + length);
    at += length;
  } while (at < data.size());
  // Adler-32 over the uncompressed data. For the bytes 1 and 2, a goes 1, 2, 4 and b goes 0, 2, 6,
  // giving 0x00060004.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = (b << 16) | a;
  // High byte first, unlike the block lengths.
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

// An intact file whose last row names a filter type that does not exist: only unfiltering, or
// the check, can tell. The same file with a real filter type passes, so the file itself is sound.
TEST(PngFastDecoder, TheCheckRefusesAnUnknownRowFilterAsDecodingDoes) {
  const std::uint32_t width = 5, height = 3;
  // 4 (Paeth) is the highest filter type PNG defines; 5 is the first value past it and 0xFF the
  // largest a byte can hold.
  for (std::uint8_t last_filter : {std::uint8_t{4}, std::uint8_t{5}, std::uint8_t{0xFF}}) {
    Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) {
      // Each row is one filter byte and 20 sample bytes, so three rows make 63 bytes.
      rows.push_back(y + 1 == height ? last_filter : std::uint8_t{1});
      for (std::uint32_t i = 0; i < width * 4; ++i)
        rows.push_back(static_cast<std::uint8_t>(i * y));
    }
    const Bytes png = test::assemble_png({{"IHDR", test::ihdr_data(width, height, 8, 6)},
                                          {"IDAT", zlib_stored(rows)},
                                          {"IEND", {}}});
    const bool known = last_filter <= 4;
    EXPECT_EQ(decode_png_rgba8_fast(png).has_value(), known) << int{last_filter};
    const auto checked = check_png_rgba8_fast(png);
    EXPECT_EQ(checked.has_value(), known) << int{last_filter};
    // Empty for the two unknown types, which have no size to compare.
    if (checked) {
      EXPECT_EQ(checked->width, width);
      EXPECT_EQ(checked->height, height);
    }
  }
}

}  // namespace
}  // namespace kelvarn
