#include "codec/png_fast_decoder.h"

#include <png.h>

#include <gtest/gtest.h>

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
  const int channels = color_type == 6 ? 4 : 3;
  std::mt19937 rng(static_cast<unsigned>(filters * 10 + color_type));
  for (std::uint32_t y = 0; y < s.height; ++y) {
    Bytes row;
    for (std::uint32_t x = 0; x < s.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const bool noisy = x > 20;
        row.push_back(static_cast<std::uint8_t>(noisy ? rng() : x * 7 + y * 3 + c * 50));
      }
    }
    s.rows.push_back(row);
  }
  return s;
}

TEST(PngFastDecoder, ReversesEveryFilterForRgbAndRgba) {
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                         PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  for (int color_type : {2, 6}) {
    for (int filter : filters) {
      const Bytes png = test::write_png_with_libpng(textured(color_type, filter));
      std::uint32_t width = 0, height = 0;
      const Bytes expected = test::read_png_with_libpng(png, width, height);
      auto fast = decode_png_rgba8_fast(png);
      ASSERT_TRUE(fast.has_value()) << "type " << color_type << ", filter " << filter;
      EXPECT_EQ(fast->width, width);
      EXPECT_EQ(fast->height, height);
      EXPECT_EQ(fast->pixels, expected) << "type " << color_type << ", filter " << filter;
    }
  }
}

TEST(PngFastDecoder, LeavesOtherFormsToTheGeneralDecoder) {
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
    EXPECT_TRUE(decode_png_rgba8(png).ok());
  }
}

TEST(PngFastDecoder, LeavesDamagedFilesToTheGeneralDecoder) {
  const Bytes png = test::write_png_with_libpng(textured(6, PNG_ALL_FILTERS));
  const auto whole = decode_png_rgba8(png);
  ASSERT_TRUE(whole.ok());
  for (std::size_t at = 8; at < png.size(); at += 7) {
    Bytes damaged = png;
    damaged[at] ^= 0x01;
    EXPECT_FALSE(decode_png_rgba8_fast(damaged).has_value()) << "byte " << at;
    // The general decoder passes over damage outside the image data (an ancillary chunk, the
    // trailing IEND); whatever it accepts must be the undamaged picture.
    auto general = decode_png_rgba8(damaged);
    if (general.ok()) {
      EXPECT_EQ(general->pixels, whole->pixels) << "byte " << at;
    }
  }
}

}  // namespace
}  // namespace kelvarn
