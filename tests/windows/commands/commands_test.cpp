// The commands as they run on Windows, through the dispatcher and the Windows platform layer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../platform/temp_folder.h"
#include "commands/dispatcher.h"
#include "dispatch_call.h"
#include "shell/invocation.h"

namespace kelvarn {
namespace {

using windows_test::call;
using windows_test::json_string;
using windows_test::os_error_code;
using windows_test::TempFolder;

// The strings go through json_string because Windows paths contain backslashes, which JSON needs
// escaped.
Reply save_text(const std::string& folder, const std::string& name, const std::string& content) {
  return call("save_text_to_folder", "{\"folderPath\":" + json_string(folder) +
                                         ",\"filename\":" + json_string(name) +
                                         ",\"content\":" + json_string(content) + "}");
}

// Binary mode keeps line ends as they are, so comparisons see the file's exact bytes.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WindowsCommands, SaveJoinsWithABackslashUnlessTheFolderEndsWithASeparator) {
  TempFolder folder;
  for (const std::string& path : {folder.utf8(), folder.utf8() + "\\", folder.utf8() + "/"}) {
    // The file is removed before each round and its text names the path used, so a file left by an
    // earlier round cannot pass for a new one.
    std::filesystem::remove(folder.path() / "a.txt");
    const Reply reply = save_text(path, "a", "text " + path);
    EXPECT_TRUE(reply.ok) << reply.body;
    EXPECT_EQ(read_all(folder.path() / "a.txt"), "text " + path);
  }
  // A single entry shows that the three spellings of the folder led to the same file and that no
  // other file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Error 3 is ERROR_PATH_NOT_FOUND, which Windows gives when a folder on the way is missing. The
// save must report it and not create the folder.
TEST(WindowsCommands, SaveIntoAMissingFolderIsWriteFailedWithError3) {
  TempFolder folder;
  const Reply reply = save_text(folder.utf8() + "\\missing", "a", "x");
  ASSERT_FALSE(reply.ok);
  EXPECT_TRUE(reply.body.starts_with("Write failed: ")) << reply.body;
  EXPECT_EQ(os_error_code(reply.body), 3) << reply.body;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

// Windows takes the forward slash as a separator too, so both kinds have to be refused, whether at
// the start or inside the name.
TEST(WindowsCommands, FileNamesWithEitherSlashAreRefused) {
  TempFolder folder;
  for (const char* name : {"..\\escape", "sub/escape", "\\escape"}) {
    const Reply reply = save_text(folder.utf8(), name, "x");
    ASSERT_FALSE(reply.ok) << name;
    EXPECT_EQ(reply.body, "Write failed: the file name must not contain a path separator");
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(WindowsCommands, ExtensionsAreMatchedWithoutCase) {
  TempFolder folder;
  ASSERT_TRUE(save_text(folder.utf8(), "Notes.TXT", "x").ok);
  ASSERT_TRUE(save_text(folder.utf8(), "report.txt.bak", "x").ok);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "Notes.TXT"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "report.txt.bak.txt"));
}

TEST(WindowsCommands, FolderCommandsPassTheSystemErrorOn) {
  TempFolder folder;
  // The temporary stream is closed at the end of this statement, so the file exists and is not
  // held open when the command runs.
  std::ofstream(folder.path() / "file") << "x";
  const std::string file = json_string(folder.utf8() + "\\file");
  const Reply in_the_way = call("create_folder_path", "{\"path\":" + file + "}");
  ASSERT_FALSE(in_the_way.ok);
  // 183 is ERROR_ALREADY_EXISTS: a file has the name that the folder was to get.
  EXPECT_EQ(os_error_code(in_the_way.body), 183) << in_the_way.body;

  // None of A, B and C exists yet, so one call has to create the whole chain.
  const std::string nested = json_string(folder.utf8() + "\\A\\B\\C");
  EXPECT_EQ(call("create_folder_path", "{\"path\":" + nested + "}").body, "null");
  EXPECT_EQ(call("path_exists", "{\"path\":" + nested + "}").body, "true");
  // A plain file counts as existing as well, and an empty path answers false instead of failing.
  EXPECT_EQ(call("path_exists", "{\"path\":" + file + "}").body, "true");
  EXPECT_EQ(call("path_exists", "{\"path\":\"\"}").body, "false");
}

}  // namespace
}  // namespace kelvarn
