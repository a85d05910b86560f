#include "platform/windows/explorer_file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace kelvarn {
namespace {

using windows_test::TempFolder;

// The call only starts explorer.exe; what it then shows is its own business and is not waited for.
TEST(ExplorerFileManager, StartsForFoldersWithSpacesAndForMissingOnes) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "My Notes");
  ExplorerFileManager manager;
  for (const std::string& path :
       {folder.utf8() + "\\My Notes", folder.utf8() + "\\missing folder"}) {
    Result<void> opened = manager.open_folder(path);
    EXPECT_TRUE(opened) << path << ": " << opened.error();
  }
}

TEST(ExplorerFileManager, RefusesWhatExplorerWouldNotTakeAsAFolder) {
  TempFolder folder;
  std::ofstream(folder.path() / "run me.exe") << "MZ";
  ExplorerFileManager manager;
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {folder.utf8() + "\\run me.exe", "The path names a file, not a folder"},
      {"/select,C:\\", "The folder path must not start with /"},
      {folder.utf8() + "\\bad\xFF", "The path is not valid UTF-8"},
      {folder.utf8() + std::string("\0x", 2), "The path must not contain a NUL byte"},
  };
  for (const auto& c : cases) {
    Result<void> opened = manager.open_folder(c.path);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.error(), c.error);
  }
}

}  // namespace
}  // namespace kelvarn
