/*
 * Checks that clipboard bytes, either a version 5 bitmap or a PNG, decode to the expected RGBA
 * pixels, and that damaged bytes yield an error instead of an image. Both formats start from the
 * same translucent pattern, so a lost or altered alpha value shows up in the comparison.
 */
#include "platform/windows/clipboard_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "codec/png_encoder.h"
#include "test_images.h"

namespace kelvarn {
namespace {

using windows_test::dibv5_of;
using windows_test::expect_same_image;
using windows_test::translucent_pattern;

TEST(ClipboardEntry, ABitmapWithTheAlphaMaskKeepsItsAlpha) {
  expect_same_image(decode_clipboard_entry(ClipboardEntry::kDibV5, dibv5_of(translucent_pattern())),
                    translucent_pattern());
}

TEST(ClipboardEntry, APngEntryIsDecodedToRgba) {
  const RgbaImage image = translucent_pattern();
  Result<std::vector<std::uint8_t>> png = encode_png_rgba8(image.width, image.height, image.pixels);
  // The encoder must have succeeded before *png is read below.
  ASSERT_TRUE(png) << png.error();
  expect_same_image(decode_clipboard_entry(ClipboardEntry::kPng, *png), image);
}

// A version 5 bitmap header is 124 bytes long, so one buffer ends right after the header with no
// pixels and the other stops a byte earlier. The last case passes an intact bitmap under the PNG
// kind, which must fail rather than be recognized by content.
TEST(ClipboardEntry, ShortOrDamagedEntriesAreFailures) {
  const std::vector<std::uint8_t> dib = dibv5_of(translucent_pattern());
  const std::vector<std::uint8_t> header_only(dib.begin(), dib.begin() + 124);
  const std::vector<std::uint8_t> one_short(dib.begin(), dib.begin() + 123);
  const struct {
    ClipboardEntry entry;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {ClipboardEntry::kDibV5, {}},
      {ClipboardEntry::kDibV5, one_short},
      {ClipboardEntry::kDibV5, header_only},
      {ClipboardEntry::kPng, {}},
      {ClipboardEntry::kPng, {'P', 'N', 'G'}},
      {ClipboardEntry::kPng, dib},
  };
  for (const auto& c : cases) {
    Result<ClipboardImage> decoded = decode_clipboard_entry(c.entry, c.bytes);
    EXPECT_FALSE(decoded) << c.bytes.size();
  }
  EXPECT_EQ(decode_clipboard_entry(ClipboardEntry::kDibV5, one_short).error(),
            "The clipboard bitmap is shorter than its header");
}

}  // namespace
}  // namespace kelvarn
