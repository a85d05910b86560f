/*
 * Checks that bare_rgba_png strips a PNG down to its header, image data and end chunk without
 * touching their bytes, and returns no value for input it cannot treat that way. Sample images are
 * written by libpng, split into chunks, rearranged and put together again by the shared test
 * helpers. Accepted files are compared chunk by chunk, byte by byte and, for the screenshot, by
 * their decoded pixels. The refused ones each differ from an accepted file in form or are damaged.
 */
#include "codec/png_bare_rgba.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "codec/png_decoder.h"
#include "png_test_images.h"

namespace kelvarn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Chunks = std::vector<std::pair<std::string, Bytes>>;

test::PngShape gradient(int color_type, int bit_depth = 8) {
  test::PngShape s;
  s.width = 19;
  s.height = 11;
  s.color_type = color_type;
  s.bit_depth = bit_depth;
  // PNG colour types 6, 2 and 4 carry RGBA, RGB and grey with alpha; anything else is treated as
  // one channel. A 16-bit RGBA row is therefore 19 * 4 * 2 = 152 bytes.
  const int channels = color_type == 6 ? 4 : color_type == 2 ? 3 : color_type == 4 ? 2 : 1;
  const int bytes_per_sample = bit_depth == 16 ? 2 : 1;
  for (std::uint32_t y = 0; y < s.height; ++y) {
    Bytes row;
    for (std::uint32_t x = 0; x < s.width * channels * bytes_per_sample; ++x) {
      // x counts bytes, not pixels, and the sum wraps at 256, so neighbouring bytes and rows
      // differ.
      row.push_back(static_cast<std::uint8_t>(x * 13 + y * 29));
    }
    s.rows.push_back(row);
  }
  return s;
}

// Takes the length from the string, so a zero byte inside survives. Callers pass an explicit
// length for that: "Software\0shooter" is 8 + 1 + 7 = 16 bytes.
Bytes text_of(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A screenshot as a screenshot tool writes it: extra chunks around the image data, which is split
// over several chunks.
Chunks screenshot_chunks() {
  const Chunks plain = test::split_png_chunks(test::write_png_with_libpng(gradient(6)));
  // The data is joined first because the writer may already have split it. IDAT boundaries carry
  // no meaning in PNG, so it can be cut again anywhere.
  Bytes idat;
  for (const auto& [type, data] : plain) {
    if (type == "IDAT") idat.insert(idat.end(), data.begin(), data.end());
  }
  // Integer division may leave a remainder, which the last piece takes: 100 bytes become 33, 33
  // and 34.
  const std::size_t third = idat.size() / 3;
  return {
      {"IHDR", plain.front().second},
      {"sRGB", {0}},
      {"gAMA", {0, 0, 0xB1, 0x8F}},
      {"pHYs", {0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}},
      {"IDAT", Bytes(idat.begin(), idat.begin() + third)},
      {"IDAT", Bytes(idat.begin() + third, idat.begin() + 2 * third)},
      {"IDAT", Bytes(idat.begin() + 2 * third, idat.end())},
      {"tEXt", text_of(std::string("Software\0shooter", 16))},
      {"tIME", {0x07, 0xEA, 12, 16, 11, 30, 0}},
      {"IEND", {}},
  };
}

TEST(BareRgbaPng, KeepsTheHeaderAndImageDataAsTheyAreAndDropsTheRest) {
  const Chunks chunks = screenshot_chunks();
  const Bytes file = test::assemble_png(chunks);
  const auto bare = bare_rgba_png(file);
  ASSERT_TRUE(bare.has_value());

  Chunks expected;
  for (const auto& chunk : chunks) {
    if (chunk.first == "IHDR" || chunk.first == "IDAT" || chunk.first == "IEND") {
      expected.push_back(chunk);
    }
  }
  // The three IDAT chunks must come back as three: merging them would keep the pixels but fail
  // here.
  EXPECT_EQ(test::split_png_chunks(*bare), expected);
  EXPECT_EQ(*bare, test::assemble_png(expected)) << "signature and checksums as written";

  std::uint32_t width = 0, height = 0;
  const Bytes pixels = test::read_png_with_libpng(file, width, height);
  std::uint32_t bare_width = 0, bare_height = 0;
  EXPECT_EQ(test::read_png_with_libpng(*bare, bare_width, bare_height), pixels);
  EXPECT_EQ(bare_width, width);
  EXPECT_EQ(bare_height, height);
}

TEST(BareRgbaPng, AFileWithNothingExtraComesBackByteForByte) {
  const Bytes file = test::write_png_with_libpng(gradient(6));
  const auto bare = bare_rgba_png(file);
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(*bare, file);
}

// Each of these would need its pixels converted, or is not a whole PNG: the caller encodes the
// decoded pixels instead.
TEST(BareRgbaPng, RefusesEveryOtherForm) {
  test::PngShape interlaced = gradient(6);
  interlaced.interlaced = true;
  const Bytes rgba = test::write_png_with_libpng(gradient(6));
  Bytes bad_crc = rgba;
  // The signature takes 8 bytes and the header chunk 25, so the next chunk starts at 33 and its
  // data at 41. Byte 45 is the fifth data byte, and the stored checksum no longer matches it.
  bad_crc[45] ^= 0x20;  // inside the first image data chunk
  Chunks late_idat = test::split_png_chunks(rgba);
  // Inserting at end() - 1 keeps IEND last, so the tail becomes tEXt, IDAT, IEND.
  late_idat.insert(late_idat.end() - 1, {"tEXt", text_of(std::string("a\0b", 3))});
  late_idat.insert(late_idat.end() - 1, late_idat[1]);  // image data again after other chunks
  Chunks no_idat = {{"IHDR", test::ihdr_data(19, 11, 8, 6)}, {"IEND", {}}};
  // An IEND chunk is 12 bytes: length, type and checksum, with no data. Cutting 12 removes just
  // that chunk, while cutting 13 also damages the one before it.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"RGB", test::write_png_with_libpng(gradient(2))},
      {"grey", test::write_png_with_libpng(gradient(0))},
      {"grey and alpha", test::write_png_with_libpng(gradient(4))},
      {"16-bit RGBA", test::write_png_with_libpng(gradient(6, 16))},
      {"interlaced", test::write_png_with_libpng(interlaced)},
      {"bad checksum", bad_crc},
      {"truncated", Bytes(rgba.begin(), rgba.end() - 13)},
      {"no end chunk", Bytes(rgba.begin(), rgba.end() - 12)},
      {"image data split by another chunk", test::assemble_png(late_idat)},
      {"no image data", test::assemble_png(no_idat)},
      {"not a PNG", text_of("just some text")},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(bare_rgba_png(c.bytes).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace kelvarn
