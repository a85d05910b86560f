/*
 * Asks the path functions about real files and folders, made afresh in a TempFolder by each test
 * that needs the disk; the absolute-path test works on text alone. Paths go in as UTF-8, with
 * either slash. A missing path is false, a Missing kind or an error, depending on the function
 * asked.
 */
#include "platform/path_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/path_rules.h"
#include "temp_folder.h"

namespace kelvarn {
namespace {

using windows_test::TempFolder;

TEST(PathExists, AnswersForFoldersFilesAndEverythingElse) {
  TempFolder folder;
  std::ofstream(folder.path() / "file.txt") << "x";
  const struct {
    // A std::string, so that the case with an embedded null keeps both its bytes. Read as a C
    // string it would end at the folder's own name, which exists, yet the answer must be false.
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

TEST(ExaminePath, TellsFilesFoldersAndMissingPathsWithTheFileSize) {
  TempFolder folder;
  std::ofstream(folder.path() / L"\u00fcber.txt", std::ios::binary) << "12345";
  // The literal is split after \xBC because b and e are hex digits and would be read into the
  // escape.
  const std::string file = folder.utf8() +
                           "\\\xC3\xBC"
                           "ber.txt";
  Result<PathEntry> entry = examine_path(file);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry->kind, PathKind::File);
  EXPECT_EQ(entry->bytes, 5u);
  entry = examine_path(folder.utf8());
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry->kind, PathKind::Folder);
  // A folder reports 0 bytes although this one holds a file of 5.
  EXPECT_EQ(entry->bytes, 0u);
  const Result<PathEntry> missing = examine_path(folder.utf8() + "\\missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(windows_test::os_error_code(missing.error()), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(examine_path(folder.utf8() + "\\\xFF"));

  EXPECT_EQ(followed_path_kind(file), PathKind::File);
  EXPECT_EQ(followed_path_kind(folder.utf8() + "/"), PathKind::Folder);
  EXPECT_EQ(followed_path_kind(folder.utf8() + "\\missing"), PathKind::Missing);
  EXPECT_EQ(followed_path_kind(""), PathKind::Missing);
}

TEST(FolderNames, ListsEveryNameAsUtf8WithoutTheDotEntries) {
  TempFolder folder;
  std::ofstream(folder.path() / L"a.txt") << "x";
  std::ofstream(folder.path() / L"\u00fcber.txt") << "x";
  std::filesystem::create_directory(folder.path() / L"sub");
  Result<std::vector<std::string>> names = folder_names(folder.utf8());
  ASSERT_TRUE(names) << names.error();
  // The system promises no order. Sorting is by byte, so the name starting with 0xC3 comes after
  // "sub".
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"a.txt", "sub",
                                              "\xC3\xBC"
                                              "ber.txt"}));
  EXPECT_TRUE(folder_names(folder.utf8() + "\\sub")->empty());
  EXPECT_FALSE(folder_names(folder.utf8() + "\\missing"));
}

TEST(CanonicalPath, TwoPathsToOnePlaceGiveTheSameText) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / L"Sub");
  Result<std::string> plain = canonical_path(folder.utf8() + "\\Sub");
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_TRUE(is_absolute_path(*plain)) << *plain;
  EXPECT_EQ(plain->rfind("\\\\?\\", 0), std::string::npos) << *plain;
  // Turns a failure into text, so a comparison below fails with its reason shown.
  const auto text = [](const Result<std::string>& path) {
    return path ? *path : "failed: " + path.error();
  };
  EXPECT_EQ(text(canonical_path(folder.utf8() + "/sub/../Sub/.")), *plain);
  EXPECT_EQ(text(canonical_path(folder.utf8() + "\\SUB")), *plain);
  EXPECT_FALSE(canonical_path(folder.utf8() + "\\missing"));
}

// "\x" still depends on the current drive and "C:x" on that drive's current folder, so neither is
// absolute.
TEST(IsAbsolutePath, OnlyADriveWithItsRootOrAShareNamesOnePlace) {
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {
      {"C:\\Users\\x", true}, {"c:/x", true},  {"C:\\", true}, {"\\\\server\\share\\x", true},
      {"\\\\?\\C:\\x", true}, {"\\x", false},  {"/x", false},  {"C:x", false},
      {"C:", false},          {"x\\y", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
}

}  // namespace
}  // namespace kelvarn
