// The two save commands through the dispatcher, checked against the bytes on disk.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "test_support.h"

namespace kelvarn {
namespace {

using testing::json_string;
using testing::make_invocation;
using testing::Replies;
using testing::TempFolder;

// Runs one save command and returns its reply. The dispatcher is built anew for each call, so two
// saves in one test share only what is on disk. The checks in here are EXPECT and not ASSERT
// because gtest's ASSERT macros need a function that returns void.
Reply save(const char* command, const std::string& folder, const std::string& filename,
           const std::string& data) {
  CommandDispatcher dispatcher(CommandServices{});
  auto replies = std::make_shared<Replies>();
  const std::string data_key =
      std::string(command) == "save_image_to_folder" ? "base64Data" : "content";
  // The values go through json_string so that quotes, backslashes and control bytes reach the
  // command intact. Folder "/tmp/x", name "a" and text "hi" give
  // {"folderPath":"/tmp/x","filename":"a","content":"hi"}.
  const std::string args = R"({"folderPath":)" + json_string(folder) + R"(,"filename":)" +
                           json_string(filename) + R"(,")" + data_key + R"(":)" +
                           json_string(data) + "}";
  Invocation invocation = make_invocation(command, args, replies);
  EXPECT_TRUE(dispatcher.dispatch(invocation));
  EXPECT_EQ(replies->received.size(), 1u);
  // With no reply recorded, the check above has already failed the test, and the blank reply
  // avoids indexing an empty vector.
  return replies->received.empty() ? Reply{} : replies->received[0];
}

// The content serves twice: as the argument sent and as the bytes expected in the file called
// written_as.
struct TextCase {
  std::string filename;
  std::string content;
  std::string written_as;
};

class SaveTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SaveTextTest, WritesTheBytesExactlyAsReceived) {
  const TextCase& c = GetParam();
  TempFolder folder;
  const Reply reply = save("save_text_to_folder", folder.str(), c.filename, c.content);
  EXPECT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(reply.body, "null");
  // Comparing the whole listing also catches a second file left beside the saved one.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{c.written_as});
  EXPECT_EQ(testing::read_bytes(folder.path() / c.written_as), c.content);
}

// ".txt" is added unless the name already ends in it in either case: "Notes.TXT" stays,
// "report.txt.bak" gains a second ending, and an empty name becomes ".txt". The explicit length 5
// keeps the NUL and the "c" after it, which a plain literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Contents, SaveTextTest,
    ::testing::Values(TextCase{"notes", "line one\r\nline two\r\n", "notes.txt"},
                      TextCase{"Notes.TXT", "\xF0\x9F\x98\x80 \xD0\xBF\xD1\x80\xD0\xB8",
                               "Notes.TXT"},
                      TextCase{"report.txt.bak", "x", "report.txt.bak.txt"},
                      TextCase{"a.png", "not an image", "a.png.txt"}, TextCase{"", "", ".txt"},
                      TextCase{"tabs", std::string("a\tb\0c", 5), "tabs.txt"},
                      TextCase{"back\\slash", "ok", "back\\slash.txt"}));

TEST(SaveText, JoinsTheFolderWithOrWithoutItsTrailingSeparator) {
  for (const std::string suffix : {"", "/"}) {
    // A fresh folder for each suffix, so the second round cannot pass on the file left by the
    // first.
    TempFolder folder;
    const Reply reply = save("save_text_to_folder", folder.str() + suffix, "a", "text");
    EXPECT_TRUE(reply.ok) << reply.body;
    EXPECT_EQ(testing::read_bytes(folder.path() / "a.txt"), "text");
  }
}

// The first text has 24 bytes and the second 6, so a file overwritten without being cut to length
// would show the old tail.
TEST(SaveText, SavingTwiceKeepsOnlyTheSecondContent) {
  TempFolder folder;
  EXPECT_TRUE(save("save_text_to_folder", folder.str(), "a", "a much longer first text").ok);
  EXPECT_TRUE(save("save_text_to_folder", folder.str(), "a", "second").ok);
  EXPECT_EQ(testing::read_bytes(folder.path() / "a.txt"), "second");
}

TEST(SaveText, AMissingFolderFailsWithTheSystemsTextAndCreatesNothing) {
  TempFolder folder;
  const Reply reply = save("save_text_to_folder", folder.str() + "/missing/deeper", "a", "x");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Write failed: No such file or directory (os error 2)");
  // Two levels are missing below the temporary folder, and an empty listing shows that neither was
  // made along the way.
  EXPECT_TRUE(folder.entries().empty());
}

TEST(SaveText, AFolderInPlaceOfTheFileFailsWithTheSystemsText) {
  TempFolder folder;
  // The directory carries the name that "taken" gets once its ending is added, so the save meets
  // it as its target.
  std::filesystem::create_directory(folder.path() / "taken.txt");
  const Reply reply = save("save_text_to_folder", folder.str(), "taken", "x");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Write failed: Is a directory (os error 21)");
}

// A named pipe no one reads would hold the window's thread in the open for good.
TEST(SaveCommands, ANamedPipeInPlaceOfTheFileIsRefusedAtOnce) {
  struct Case {
    const char* command;
    // The pipe must have the name with the ending the command adds, or the save would just create
    // a new file next to it.
    const char* pipe_name;
  };
  for (const Case& c :
       {Case{"save_text_to_folder", "notes.txt"}, Case{"save_image_to_folder", "notes.png"}}) {
    TempFolder folder;
    const auto pipe = folder.path() / c.pipe_name;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The data has to be valid base64, since the image command decodes before it looks at the
    // folder. The text command takes the same characters literally.
    const Reply reply = save(c.command, folder.str(), "notes", "aGk=");
    EXPECT_FALSE(reply.ok) << c.command;
    EXPECT_EQ(reply.body, "Write failed: The path names a named pipe, not a regular file");
    // The pipe must still be there: a refusal may not replace it with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  }
}

TEST(SaveText, OverwritingKeepsTheFilesPermissions) {
  TempFolder folder;
  const auto file = folder.path() / "kept.txt";
  testing::write_bytes(file, "old");
  // Owner-only access differs from what a new file gets under the usual umask of 022, so a save
  // that lost the old mode would be noticed.
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(save("save_text_to_folder", folder.str(), "kept", "new").ok);
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

struct RefusedCase {
  std::string folder_suffix;  // appended to the temporary folder; "!" means an empty folder path
  std::string filename;
  const char* rejection;
};

class RefusedNameTest : public ::testing::TestWithParam<RefusedCase> {};

// Both commands must refuse each case with the same text. The saves aim at "inner", one level
// below the temporary folder, so that "../escape" would land where the listing can see it.
TEST_P(RefusedNameTest, RefusesBeforeAnythingIsTouched) {
  const RefusedCase& c = GetParam();
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "inner");
  const std::string folder_path = c.folder_suffix == "!" ? "" : folder.str() + c.folder_suffix;
  for (const char* command : {"save_text_to_folder", "save_image_to_folder"}) {
    // Empty data is accepted by both commands, so the refusal can only come from the folder or the
    // name.
    const Reply reply = save(command, folder_path, c.filename, "");
    EXPECT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.body, c.rejection) << command;
  }
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"inner"});
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "inner"));
}

// The name is judged as received: "." is refused although an added ending would make it an
// ordinary name. The lengths 3 and 9 carry the NUL and what follows it into the strings, as a
// plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(RefusedCase{"/inner", "../escape",
                                  "Write failed: the file name must not contain a path separator"},
                      RefusedCase{"/inner", "sub/name",
                                  "Write failed: the file name must not contain a path separator"},
                      RefusedCase{"/inner", "/abs",
                                  "Write failed: the file name must not contain a path separator"},
                      RefusedCase{"/inner", ".", "Write failed: the file name must not be . or .."},
                      RefusedCase{"/inner", "..",
                                  "Write failed: the file name must not be . or .."},
                      RefusedCase{"/inner", std::string("a\0b", 3),
                                  "Write failed: the file name must not contain a NUL byte"},
                      RefusedCase{std::string("/inner\0/x", 9), "a",
                                  "Write failed: the folder path must not contain a NUL byte"},
                      RefusedCase{"!", "a", "Write failed: the folder path is empty"}));

// Unlike in TextCase, the data sent and the bytes expected differ, so both are spelled out.
struct ImageCase {
  std::string filename;
  std::string base64;
  std::string written_as;
  std::string bytes;
};

class SaveImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(SaveImageTest, WritesTheDecodedBytes) {
  const ImageCase& c = GetParam();
  TempFolder folder;
  const Reply reply = save("save_image_to_folder", folder.str(), c.filename, c.base64);
  EXPECT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{c.written_as});
  EXPECT_EQ(testing::read_bytes(folder.path() / c.written_as), c.bytes);
}

// The ending follows the same rule as for text, with ".png". The decoded bytes need not form an
// image: two arbitrary bytes are saved as they are, and empty base64 gives an empty file.
INSTANTIATE_TEST_SUITE_P(
    Images, SaveImageTest,
    ::testing::Values(ImageCase{"shot", "iVBORw0KGgo=", "shot.png", "\x89PNG\r\n\x1A\n"},
                      ImageCase{"shot.PNG", "AP8=", "shot.PNG", std::string("\0\xFF", 2)},
                      ImageCase{"empty", "", "empty.png", ""}, ImageCase{"", "", ".png", ""}));

struct BadBase64Case {
  std::string base64;
  const char* rejection;
};

class BadBase64Test : public ::testing::TestWithParam<BadBase64Case> {};

TEST_P(BadBase64Test, RejectsWithTheDecodersTextAndWritesNothing) {
  const BadBase64Case& c = GetParam();
  TempFolder folder;
  const auto existing = folder.path() / "shot.png";
  // The file already has the name the save would write to, so a target opened or truncated before
  // decoding would lose "keep me".
  testing::write_bytes(existing, "keep me");
  const Reply reply = save("save_image_to_folder", folder.str(), "shot", c.base64);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, c.rejection);
  EXPECT_EQ(testing::read_bytes(existing), "keep me");

  // Decoding comes first, even before the folder is looked at.
  const Reply missing_folder = save("save_image_to_folder", folder.str() + "/no", "s", c.base64);
  EXPECT_EQ(missing_folder.body, c.rejection);
}

// The decoder names the byte value and its zero-based position: 58 is the colon after "data", 32
// the space after "iVBO". So neither a data URL prefix nor whitespace is skipped. The middle case
// has 11 characters and lacks the "=" that would complete the last group of four.
INSTANTIATE_TEST_SUITE_P(Texts, BadBase64Test,
                         ::testing::Values(BadBase64Case{"data:image/png;base64,iVBORw0KGgo=",
                                                         "Invalid symbol 58, offset 4."},
                                           BadBase64Case{"iVBORw0KGgo", "Invalid padding"},
                                           BadBase64Case{"iVBO Rw0K",
                                                         "Invalid symbol 32, offset 4."}));

}  // namespace
}  // namespace kelvarn
