// What the clipboard watch saves: the kinds chosen, and never the same content twice in a row.

#include "quicksave/clipboard_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarn {
namespace {

// Runs sequences of clipboard items through WatchFilter and checks which ones it takes, then
// checks that fingerprint_of tells different contents apart. The small builders make the items,
// and taken puts a whole sequence through one fresh filter, since the filter's answer depends on
// what it took before. An image is filled with a single byte value, so two images of one size are
// equal exactly when their shades are: the default 2 by 1 picture is 8 equal bytes. The width is
// widened before the multiplication so that the size is not computed in 32 bits.
ClipboardItem image(std::uint8_t shade, std::uint32_t width = 2, std::uint32_t height = 1) {
  ClipboardImage picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height * 4, shade);
  return picture;
}

ClipboardItem text(std::string words) {
  return ClipboardText{std::move(words)};
}

ClipboardItem files(std::vector<std::string> paths) {
  return ClipboardFiles{std::move(paths)};
}

// Which of the items, copied one after another, the watch takes.
std::vector<bool> taken(WatchChoice choice, const std::vector<ClipboardItem>& copies) {
  WatchFilter filter;
  filter.choose(choice);
  std::vector<bool> result;
  for (const ClipboardItem& item : copies) result.push_back(filter.take(item));
  return result;
}

// The first flag turns the watch on, and with it the saving of images; the second adds text and
// files.
constexpr WatchChoice kImagesOnly{true, false};
constexpr WatchChoice kEverything{true, true};

// The second flag is set here on purpose: it has no effect as long as the first one is off.
TEST(WatchFilter, TakesNothingWhileOff) {
  EXPECT_EQ(taken({false, true}, {image(1), text("a"), files({"/a"})}),
            (std::vector<bool>{false, false, false}));
}

TEST(WatchFilter, TakesImagesOnlyUnlessTextAndFilesAreChosen) {
  const std::vector<ClipboardItem> copies{image(1), text("note"), files({"/tmp/a"}), image(2)};
  EXPECT_EQ(taken(kImagesOnly, copies), (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(taken(kEverything, copies), (std::vector<bool>{true, true, true, true}));
}

// Only the item taken last is remembered. Image 1 is refused directly after itself, but taken
// again once image 2 has been saved in between.
TEST(WatchFilter, NeverTakesTheSameContentTwiceInARow) {
  EXPECT_EQ(taken(kImagesOnly, {image(1), image(1), image(2), image(1)}),
            (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(taken(kEverything, {text("a"), text("a"), files({"/a"}), files({"/a"}), text("a")}),
            (std::vector<bool>{true, false, true, false, true}));
}

TEST(WatchFilter, AnItemLeftAloneDoesNotCountAsSaved) {
  // The text between is not saved, so the same image after it is still the same in a row.
  EXPECT_EQ(taken(kImagesOnly, {image(1), text("between"), image(1)}),
            (std::vector<bool>{true, false, false}));
}

// Choosing again must not clear the remembered item, or a changed setting would save the current
// content a second time. The text at the end shows that the new choice is in force.
TEST(WatchFilter, ChangingTheChoiceKeepsTheLastSaved) {
  WatchFilter filter;
  filter.choose(kImagesOnly);
  EXPECT_TRUE(filter.take(image(5)));
  filter.choose(kEverything);
  EXPECT_FALSE(filter.take(image(5)));
  EXPECT_TRUE(filter.take(text("new")));
}

struct FingerprintCase {
  const char* name;
  ClipboardItem first;
  ClipboardItem second;
};

// Items that differ in one respect only must never be taken for the same content.
TEST(ItemFingerprint, TellsApartItemsThatDifferInOneRespect) {
  ClipboardItem one_pixel_changed = image(1, 4, 4);
  // A 4 by 4 image has 64 bytes; byte 37 is the second channel of pixel 9, well inside the data,
  // so a fingerprint of only the beginning or the end would miss it.
  std::get<ClipboardImage>(one_pixel_changed).pixels[37] = 2;
  // Several pairs have the same bytes once joined together: 4 by 1 and 2 by 2 both hold 16 equal
  // bytes, and "/a" with "/b" reads like "/a/b". The dimensions, the kind and the borders between
  // paths must therefore count too.
  const std::vector<FingerprintCase> cases{
      {"one pixel", image(1, 4, 4), one_pixel_changed},
      {"the same pixels in another shape", image(1, 4, 1), image(1, 2, 2)},
      {"text and a file of the same name", text("/a"), files({"/a"})},
      {"file order", files({"/a", "/b"}), files({"/b", "/a"})},
      {"a split path", files({"/a/b"}), files({"/a", "/b"})},
      {"one more character", text("abc"), text("abcd")},
  };
  for (const FingerprintCase& item : cases) {
    EXPECT_NE(fingerprint_of(item.first), fingerprint_of(item.second)) << item.name;
  }
}

// The encoded file that came with an image stays out of the fingerprint, so one picture offered
// with and without its PNG bytes is saved once.
TEST(ItemFingerprint, TheSamePixelsAreTheSameContentWhateverFileTheyCameIn) {
  ClipboardItem from_png = image(9);
  std::get<ClipboardImage>(from_png).png = {0x89, 'P', 'N', 'G'};
  EXPECT_EQ(fingerprint_of(from_png), fingerprint_of(image(9)));
}

}  // namespace
}  // namespace kelvarn
