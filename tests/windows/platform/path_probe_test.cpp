#include "platform/path_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_folder.h"

namespace kelvarn {
namespace {

using windows_test::TempFolder;

TEST(PathExists, AnswersForFoldersFilesAndEverythingElse) {
  TempFolder folder;
  std::ofstream(folder.path() / "file.txt") << "x";
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {folder.utf8(), true},
      {folder.utf8() + "\\", true},
      {folder.utf8() + "/file.txt", true},
      {folder.utf8() + "\\missing", false},
      {folder.utf8() + "\\file.txt\\below", false},
      {"", false},
      {folder.utf8() + std::string("\0x", 2), false},
      {folder.utf8() + "\\\xFF", false},
      {"\\\\?\\invalid<>|", false},
  };
  for (const auto& c : cases) EXPECT_EQ(path_exists(c.path), c.exists) << c.path;
}

}  // namespace
}  // namespace kelvarn
