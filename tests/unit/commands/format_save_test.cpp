// save_image_as: the pasted PNG saved as PNG, JPEG or WebP, through the dispatcher into real
// folders, never replacing a file unasked.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/dispatcher.h"
#include "test_support.h"
#include "tests/shared/small_png.h"

namespace kelvarn {
namespace {

using test::small_png_base64;
using testing::json_string;
using testing::make_invocation;
using testing::read_bytes;
using testing::Replies;
using testing::TempFolder;
using testing::write_bytes;

// Each test starts with an empty folder, so the files found afterwards are its own.
class SaveImageAs : public ::testing::Test {
 protected:
  // The quality is put into the JSON as it stands, without quoting, so that a test can send a
  // fraction or a string where a whole number belongs. The other values go through json_string().
  Reply save(const std::string& filename, const std::string& format, const std::string& quality,
             const std::string& data = small_png_base64(), const std::string& on_existing = "ask") {
    CommandDispatcher dispatcher(CommandServices{});
    auto replies = std::make_shared<Replies>();
    const std::string args = R"({"folderPath":)" + json_string(folder_.str()) + R"(,"filename":)" +
                             json_string(filename) + R"(,"base64Data":)" + json_string(data) +
                             R"(,"onExisting":)" + json_string(on_existing) + R"(,"format":)" +
                             json_string(format) + R"(,"quality":)" + quality + "}";
    Invocation invocation = make_invocation("save_image_as", args, replies);
    EXPECT_TRUE(dispatcher.dispatch(invocation));
    EXPECT_EQ(replies->received.size(), 1u);
    return replies->received.empty() ? Reply{} : replies->received[0];
  }

  TempFolder folder_;
};

// Checks the reply, the name and the leading bytes, so a PNG merely renamed would be caught. JPEG
// files start with FF D8 FF and PNG files with 89 and "PNG"; a WebP file is a RIFF container, with
// "WEBP" after the 4-byte "RIFF" and a 4-byte size, hence offset 8. Both ".jpg" and ".jpeg" are
// accepted for JPEG, but "shot.png" saved as WebP becomes "shot.png.webp".
TEST_F(SaveImageAs, WritesTheFormatAskedFor) {
  struct Case {
    const char* name;
    const char* format;
    const char* saved;
    std::string magic;
    std::size_t magic_at;
  };
  const Case cases[] = {
      {"shot", "jpeg", "shot.jpg", "\xFF\xD8\xFF", 0},
      {"photo.JPEG", "jpeg", "photo.JPEG", "\xFF\xD8\xFF", 0},
      {"photo.jpg", "jpeg", "photo.jpg", "\xFF\xD8\xFF", 0},
      {"shot", "webp", "shot.webp", "WEBP", 8},
      {"shot.png", "webp", "shot.png.webp", "WEBP", 8},
      {"shot", "png", "shot.png", "\x89PNG", 0},
  };
  // The cases share one folder and save with "ask", so their saved names must all differ; a repeat
  // would be answered with "exists" and not written.
  for (const Case& c : cases) {
    const Reply reply = save(c.name, c.format, "85");
    ASSERT_TRUE(reply.ok) << c.name << ": " << reply.body;
    EXPECT_EQ(reply.body, "{\"saved\":" + json_string(c.saved) + "}");
    const std::string bytes = read_bytes(folder_.path() / c.saved);
    // The size is checked first because substr() throws when it starts beyond the end.
    ASSERT_GT(bytes.size(), c.magic_at + c.magic.size()) << c.saved;
    EXPECT_EQ(bytes.substr(c.magic_at, c.magic.size()), c.magic) << c.saved;
  }
}

// The file must equal the decoded input byte for byte, so PNG data is not encoded anew, and even a
// quality of 1 leaves it alone.
TEST_F(SaveImageAs, PngIsWrittenAsItCame) {
  const std::string data = small_png_base64();
  ASSERT_TRUE(save("as-is", "png", "1", data).ok);
  const auto decoded = *base64_decode(data);
  EXPECT_EQ(read_bytes(folder_.path() / "as-is.png"), std::string(decoded.begin(), decoded.end()));
}

// The clash is looked for under the final name: "shot" saved as JPEG meets "shot.jpg". The value
// of canTrash is left out of the comparison, and rfind() from position 0 serves as a test for the
// beginning.
TEST_F(SaveImageAs, AsksBeforeReplacingAndKeepsBoth) {
  write_bytes(folder_.path() / "shot.jpg", "old");
  const Reply asked = save("shot", "jpeg", "90");
  EXPECT_TRUE(asked.ok);
  EXPECT_EQ(asked.body.rfind("{\"exists\":true,\"canTrash\":", 0), 0u) << asked.body;
  EXPECT_EQ(read_bytes(folder_.path() / "shot.jpg"), "old");
  const Reply kept = save("shot", "jpeg", "90", small_png_base64(), "keepBoth");
  EXPECT_EQ(kept.body, "{\"saved\":\"shot (2).jpg\"}");
  EXPECT_EQ(read_bytes(folder_.path() / "shot.jpg"), "old");
}

// Quality 0 and 101 lie just outside the range, while 80.5 and "80" already fail as arguments of
// the wrong type. "bm90IGEgcG5n" is valid base64 and fails only when read as an image; a data URL
// fails at its colon, byte 58 at offset 4.
TEST_F(SaveImageAs, RefusesBadInputAndWritesNothing) {
  struct Case {
    const char* format;
    const char* quality;
    std::string data;
    const char* error_begins;
  };
  const Case cases[] = {
      {"gif", "80", small_png_base64(), "format must be \"png\", \"jpeg\" or \"webp\""},
      {"jpeg", "0", small_png_base64(), "The quality must be 1 to 100"},
      {"webp", "101", small_png_base64(), "The quality must be 1 to 100"},
      {"jpeg", "80.5", small_png_base64(), "invalid args `quality` for command `save_image_as`"},
      {"jpeg", "\"80\"", small_png_base64(), "invalid args `quality` for command `save_image_as`"},
      {"jpeg", "80", "bm90IGEgcG5n", "The image cannot be read: "},  // "not a png"
      {"webp", "80", "data:image/png;base64,AAAA", "Invalid symbol 58, offset 4."},
  };
  for (const Case& c : cases) {
    const Reply reply = save("bad", c.format, c.quality, c.data);
    EXPECT_FALSE(reply.ok) << c.format << " " << c.quality;
    EXPECT_EQ(reply.body.rfind(c.error_begins, 0), 0u) << reply.body;
  }
  // Checked after all the cases, so a file left behind by any of them, even an empty one, fails
  // the test.
  EXPECT_TRUE(folder_.entries().empty());
}

}  // namespace
}  // namespace kelvarn
