// The saves that never replace a file unasked, as they run on Windows: through the dispatcher,
// against real folders, with names that differ only in letter case counting as one.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../platform/temp_folder.h"
#include "dispatch_call.h"
#include "platform/trash.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;
using windows_test::call;
using windows_test::json_string;
using windows_test::TempFolder;

Reply save_text(const TempFolder& folder, const std::string& name, const std::string& content,
                const std::string& on_existing) {
  return call("save_text_exclusive", "{\"folderPath\":" + json_string(folder.utf8()) +
                                         ",\"filename\":" + json_string(name) +
                                         ",\"content\":" + json_string(content) +
                                         ",\"onExisting\":" + json_string(on_existing) + "}");
}

// The name may reach into a subfolder, as "note.txt/inside.txt" does, but that folder must exist
// already because the stream creates none.
void put(const TempFolder& folder, const std::string& name, const std::string& content) {
  std::ofstream(folder.path() / name, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so a check is meaningful only against
// text that is not empty.
std::string read(const TempFolder& folder, const std::string& name) {
  std::ifstream in(folder.path() / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry, hidden part files included, as the system spells it.
std::set<std::string> names(const TempFolder& folder) {
  // A set makes the comparison independent of the order in which the system lists the folder.
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    found.insert(TempFolder::utf8(entry.path().filename()));
  }
  return found;
}

TEST(WindowsExclusiveSave, AFreeNameIsWrittenWhateverTheChoice) {
  for (const std::string choice : {"ask", "keepBoth", "replace"}) {
    // Each choice gets a new folder, so the name is free every time and the choice should make no
    // difference.
    TempFolder folder;
    const Reply reply = save_text(folder, "note", "new", choice);
    ASSERT_TRUE(reply.ok) << choice << ": " << reply.body;
    EXPECT_EQ(reply.body, R"({"saved":"note.txt"})") << choice;
    EXPECT_EQ(read(folder, "note.txt"), "new") << choice;
    // The whole listing is compared, so a part file left behind by the save would show.
    EXPECT_EQ(names(folder), std::set<std::string>{"note.txt"}) << choice;
  }
}

// The save asks for note.txt while the folder holds Note.TXT, which is the same name on Windows.
// The question comes back as a successful reply, and the old file keeps both its contents and its
// spelling.
TEST(WindowsExclusiveSave, AskingAboutATakenNameWritesNothing) {
  TempFolder folder;
  put(folder, "Note.TXT", "old");
  const Reply reply = save_text(folder, "note", "new", "ask");
  ASSERT_TRUE(reply.ok) << reply.body;
  // The test run's volume has a Recycle Bin.
  EXPECT_EQ(reply.body, R"({"exists":true,"canTrash":true})");
  EXPECT_EQ(read(folder, "Note.TXT"), "old");
  EXPECT_EQ(names(folder), std::set<std::string>{"Note.TXT"});
}

// note.txt is taken, and "NOTE (2).txt" also blocks "note (2).txt" because case does not count, so
// the next free number is 3.
TEST(WindowsExclusiveSave, KeepBothTakesTheNextFreeName) {
  TempFolder folder;
  put(folder, "note.txt", "old");
  put(folder, "NOTE (2).txt", "older");
  const Reply reply = save_text(folder, "note", "new", "keepBoth");
  ASSERT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(reply.body, R"({"saved":"note (3).txt"})");
  EXPECT_EQ(read(folder, "note (3).txt"), "new");
  EXPECT_EQ(read(folder, "note.txt"), "old");
  EXPECT_EQ(read(folder, "NOTE (2).txt"), "older");
}

// Under Wine the Recycle Bin is the desktop's home trash in the data folder that the test run
// sets (scripts/test-windows.sh), seen through Wine's drive for the whole file system.
fs::path recycled_files() {
  wchar_t data[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH);
  // Zero means the variable is not set or is empty, and a length of MAX_PATH or more means the
  // buffer was too small. Both give an empty path, which the replace test takes as a wrong setup.
  if (length == 0 || length >= MAX_PATH) return {};
  // The variable holds a Unix path, so a value of /tmp/data becomes Z:/tmp/data/Trash/files.
  return fs::path(L"Z:" + std::wstring(data, length)) / "Trash" / "files";
}

// The contents of the recycled files whose names start with stem.
std::vector<std::string> recycled(const std::string& stem) {
  std::vector<std::string> found;
  // With an error code, a folder that cannot be opened gives an empty range instead of an
  // exception, so a trash not yet created yields an empty list.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(recycled_files(), ignored)) {
    if (!TempFolder::utf8(entry.path().filename()).starts_with(stem)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    found.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return found;
}

TEST(WindowsExclusiveSave, ReplaceMovesTheOldFileToTheRecycleBinEvenWhenItIsReadOnly) {
  // Stops here if the data folder is not set, since the trash could not be inspected afterwards.
  ASSERT_FALSE(recycled_files().empty()) << "run through scripts/test-windows.sh";
  TempFolder folder;
  put(folder, "replaced-note.txt", "old");
  ASSERT_TRUE(
      SetFileAttributesW((folder.path() / "replaced-note.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  // Confirms that the read-only file can be recycled at all, so a later failure points to the save
  // itself.
  ASSERT_TRUE(can_trash((folder.path() / "replaced-note.txt").string()));
  const Reply reply = save_text(folder, "replaced-note", "new", "replace");
  ASSERT_TRUE(reply.ok) << reply.body;
  EXPECT_EQ(reply.body, R"({"saved":"replaced-note.txt"})");
  EXPECT_EQ(read(folder, "replaced-note.txt"), "new");
  // The new file has taken the old one's name, with no numbered copy or part file beside it.
  EXPECT_EQ(names(folder), std::set<std::string>{"replaced-note.txt"});
  // Exactly one match is expected, so the trash must not already hold a file whose name starts
  // this way, for instance from an earlier run on the same data folder.
  EXPECT_EQ(recycled("replaced-note.txt"), std::vector<std::string>{"old"});
}

TEST(WindowsExclusiveSave, ReplaceLeavesAFolderOfThatNameAlone) {
  TempFolder folder;
  // The folder has the very name the save would use once .txt is added to "note". Replacing
  // applies to files alone, so the save must fail and leave the folder and the file inside it
  // untouched.
  fs::create_directory(folder.path() / "note.txt");
  put(folder, "note.txt/inside.txt", "kept");
  const Reply reply = save_text(folder, "note", "new", "replace");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "Write failed: the name belongs to something other than a file");
  EXPECT_EQ(read(folder, "note.txt/inside.txt"), "kept");
  EXPECT_EQ(names(folder), std::set<std::string>{"note.txt"});
}

}  // namespace
}  // namespace kelvarn
