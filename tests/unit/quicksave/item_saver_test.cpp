// The one clipboard item saved into a folder: each kind under its name, free names, the fast
// path for a clipboard PNG, and refusals that write nothing.

#include "quicksave/item_saver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "codec/png_decoder.h"
#include "quicksave/saved_message.h"
#include "tests/unit/quicksave/temp_tree.h"

namespace kelvarn {
namespace {

using testing::TempTree;

// Saves one clipboard item at a time through save_clipboard_item and compares the returned
// SavedItem with the files in a temporary folder. into builds the destination: the folder, then
// the base name for images and the one for notes, to which the save adds the extension. It only
// names the dest folder and does not create it, so a test has to make that folder first, unless
// its absence is the point. The last test turns finished SavedItems into the sentence shown to the
// user, without touching the disk.
SaveDestination into(const TempTree& tree) {
  return {tree.path("dest"), "screenshot-2026-01-02-030405", "note-2026-01-02-030405"};
}

// Two pixels of four bytes each: opaque red, then blue with alpha 128. The half-transparent one
// matters, as an encoder that dropped alpha or multiplied the colour by it would not give the same
// bytes back.
ClipboardImage two_pixels() {
  ClipboardImage image;
  image.width = 2;
  image.height = 1;
  image.pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  return image;
}

TEST(SaveClipboardItem, AnImageIsEncodedToAPngWithTheSamePixels) {
  TempTree tree;
  // A file already has the wanted name, so the image must go to "(2)" and leave this one as it is.
  tree.put("dest/screenshot-2026-01-02-030405.png", "an older shot");
  const Result<SavedItem> saved = save_clipboard_item(two_pixels(), into(tree));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->kind, SavedKind::Image);
  EXPECT_EQ(saved->names, std::vector<std::string>{"screenshot-2026-01-02-030405 (2).png"});
  const std::string bytes = tree.read("dest/screenshot-2026-01-02-030405 (2).png");
  // The pixels are compared after decoding, since the compressed bytes depend on the encoder and
  // its settings. The decoder is given a view into bytes, which must stay alive during the call.
  const Result<RgbaImage> decoded =
      decode_png_rgba8({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->pixels, two_pixels().pixels);
  EXPECT_EQ(tree.read("dest/screenshot-2026-01-02-030405.png"), "an older shot");
}

TEST(SaveClipboardItem, TheOwnersPngIsWrittenAsItCame) {
  TempTree tree;
  std::filesystem::create_directory(tree.path("dest"));
  ClipboardImage image = two_pixels();
  // These eight bytes begin like a PNG but cannot be decoded as one, so the save can only succeed
  // by writing them without reading them.
  image.png = {0x89, 'P', 'N', 'G', 'k', 'e', 'p', 't'};  // kept bytes win over the pixels
  const Result<SavedItem> saved = save_clipboard_item(image, into(tree));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(tree.read("dest/" + saved->names.front()), "\x89PNGkept");
}

TEST(SaveClipboardItem, AnImageTakesTheHolstersFormat) {
  struct Case {
    ImageFormat format;
    const char* name;
    std::string magic;
    std::size_t magic_at;
  };
  // A JPEG file begins with FF D8 FF. A WebP file is a RIFF container: four bytes "RIFF", four
  // bytes of size, then "WEBP" at offset 8.
  const Case cases[] = {
      {ImageFormat::Jpeg, "screenshot-2026-01-02-030405.jpg", "\xFF\xD8\xFF", 0},
      {ImageFormat::Webp, "screenshot-2026-01-02-030405.webp", "WEBP", 8},
  };
  for (const Case& c : cases) {
    TempTree tree;
    std::filesystem::create_directory(tree.path("dest"));
    SaveDestination where = into(tree);
    where.image_format = c.format;
    where.image_quality = 70;
    const Result<SavedItem> saved = save_clipboard_item(two_pixels(), where);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(saved->names, std::vector<std::string>{c.name});
    const std::string bytes = tree.read(std::string("dest/") + c.name);
    // The file must hold more than its signature. Stopping here also keeps substr from throwing
    // when the file is shorter than the offset.
    ASSERT_GT(bytes.size(), c.magic_at + c.magic.size());
    EXPECT_EQ(bytes.substr(c.magic_at, c.magic.size()), c.magic);
  }
}

// A JPEG has to be made from a decoded picture, and the owner's PNG is the source even though
// valid pixels lie beside it. When that PNG cannot be read, the save fails before any file is
// created, instead of falling back to the pixels.
TEST(SaveClipboardItem, AnOwnersPngThatCannotBeReadIsNotConvertedAndWritesNothing) {
  TempTree tree;
  std::filesystem::create_directory(tree.path("dest"));
  ClipboardImage image = two_pixels();
  image.png = {0x89, 'P', 'N', 'G', 'b', 'a', 'd'};
  SaveDestination where = into(tree);
  where.image_format = ImageFormat::Jpeg;
  const Result<SavedItem> saved = save_clipboard_item(image, where);
  ASSERT_FALSE(saved.ok());
  // Only the beginning is compared, as the rest of the text is the reason given for the failed
  // reading.
  EXPECT_TRUE(saved.error().starts_with("The image cannot be read: ")) << saved.error();
  EXPECT_TRUE(std::filesystem::is_empty(tree.path("dest")));
}

TEST(SaveClipboardItem, TextBecomesANoteWithTheSameBytes) {
  TempTree tree;
  std::filesystem::create_directory(tree.path("dest"));
  // The length is passed because the text contains a null byte, at which a plain C string would
  // end: 18 bytes come before it and 4 after, 23 in all. The CRLF, the double spaces and the
  // two-byte letters must also arrive unchanged.
  const std::string text("line one\r\n  \xc3\xa9t\xc3\xa9 \0 end", 23);
  const Result<SavedItem> saved = save_clipboard_item(ClipboardText{text}, into(tree));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->kind, SavedKind::Text);
  EXPECT_EQ(saved->names, std::vector<std::string>{"note-2026-01-02-030405.txt"});
  EXPECT_EQ(tree.read("dest/note-2026-01-02-030405.txt"), text);
}

TEST(SaveClipboardItem, AFolderThatIsMissingOrNoFolderWritesNothing) {
  TempTree tree;
  tree.put("a-file", "x");
  for (const std::string& folder :
       std::vector<std::string>{tree.path("gone"), tree.path("a-file"), std::string()}) {
    SaveDestination where = into(tree);
    where.folder = folder;
    const Result<SavedItem> saved = save_clipboard_item(ClipboardText{"t"}, where);
    ASSERT_FALSE(saved.ok()) << folder;
    // The message names the folder as the user knows it, by its own name.
    const std::string name = std::filesystem::path(folder).filename().string();
    EXPECT_NE(saved.error().find(name), std::string::npos) << saved.error();
  }
  EXPECT_EQ(tree.names(), std::set<std::string>{"a-file"});
}

TEST(SaveClipboardItem, FilesThatAllFailAreAnErrorNamingThem) {
  TempTree tree;
  tree.put("dest/.keep", "");
  // With its only source missing, the save has no name to report and becomes an error that carries
  // the copy's own failure text. A copy that fails only in part is still a SavedItem with both
  // lists filled.
  const Result<SavedItem> saved =
      save_clipboard_item(ClipboardFiles{{tree.path("no-such.txt")}}, into(tree));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(),
            "Nothing could be copied:\nno-such.txt: No such file or directory (os error 2)");
}

TEST(SavedMessage, SaysWhatWasSavedWhereCountingFilesAndFoldersApart) {
  struct Case {
    SavedItem saved;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{SavedKind::Image, {"shot.png"}, {}, 0}, "Saved shot.png to Desk"},
      {{SavedKind::Text, {"note.txt"}, {}, 0}, "Saved note.txt to Desk"},
      {{SavedKind::Files, {"a", "b", "c"}, {"d: x"}, 0}, "Copied 3 files to Desk"},
      {{SavedKind::Files, {"a"}, {}, 0}, "Copied 1 file to Desk"},
      {{SavedKind::Files, {"a", "b", "c", "d", "pics"}, {}, 1},
       "Copied 4 files and 1 folder to Desk"},
      {{SavedKind::Files, {"pics"}, {}, 1}, "Copied 1 folder to Desk"},
      {{SavedKind::Files, {"pics", "docs"}, {}, 2}, "Copied 2 folders to Desk"},
      {{SavedKind::Files, {"a", "pics", "docs"}, {}, 2}, "Copied 1 file and 2 folders to Desk"},
  };
  for (const Case& c : cases) EXPECT_EQ(saved_message(c.saved, "Desk"), c.message);
}

// The folders among the names are those the copy made as folders, whatever they hold.
TEST(SaveClipboardItem, CopiedFilesSayHowManyOfThemAreFolders) {
  TempTree tree;
  tree.put("dest/.keep", "");
  tree.put("from/a.txt", "a");
  tree.put("from/b.txt", "b");
  for (int i = 0; i < 30; ++i) tree.put("from/pics/" + std::to_string(i) + ".jpg", "j");
  tree.put("from/empty/.hidden", "");
  const Result<SavedItem> saved =
      save_clipboard_item(ClipboardFiles{{tree.path("from/a.txt"), tree.path("from/pics"),
                                          tree.path("from/b.txt"), tree.path("from/empty")}},
                          into(tree));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->names.size(), 4u);
  EXPECT_EQ(saved->folders, 2u);
  EXPECT_EQ(saved_message(*saved, "Desk"), "Copied 2 files and 2 folders to Desk");
}

TEST(SavedMessage, SaysFilesThatWereCutAreMovedAndACancelStoppedThem) {
  struct Case {
    SavedItem saved;
    const char* message;
  };
  const auto files = [](std::vector<std::string> names, bool cancelled, bool moved) {
    return SavedItem{.kind = SavedKind::Files,
                     .names = std::move(names),
                     .failures = {},
                     .cancelled = cancelled,
                     .moved = moved};
  };
  const Case cases[] = {
      {files({"a", "b"}, false, true), "Moved 2 files to Desk"},
      {files({"a"}, false, true), "Moved 1 file to Desk"},
      {files({}, true, false), "Copy cancelled"},
      {files({}, true, true), "Move cancelled"},
      {files({"a"}, true, false), "Copied 1 file to Desk, then cancelled"},
      {files({"a", "b"}, true, true), "Moved 2 files to Desk, then cancelled"},
  };
  for (const Case& c : cases) EXPECT_EQ(saved_message(c.saved, "Desk"), c.message);
}

TEST(SaveClipboardItem, MovesFilesThatWereCut) {
  TempTree tree;
  tree.put("src/a.txt", "a");
  tree.put("dest/.keep", "");
  const Result<SavedItem> saved =
      save_clipboard_item(ClipboardFiles{{tree.path("src/a.txt")}, true}, into(tree));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(saved->moved);
  EXPECT_EQ(saved->names, std::vector<std::string>{"a.txt"});
  EXPECT_EQ(tree.read("dest/a.txt"), "a");
  EXPECT_FALSE(std::filesystem::exists(tree.path("src/a.txt")));
}

}  // namespace
}  // namespace kelvarn
