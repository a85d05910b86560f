/*
 * Checks create_folder_path on the real file system, mostly below a temporary folder that starts
 * empty. The tests append raw tails to its UTF-8 path, then check which levels exist, or the error
 * code or text when the call fails.
 */
#include "platform/folder_creation.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace kelvarn {
namespace {

using windows_test::os_error_code;
using windows_test::TempFolder;

TEST(CreateFolderPath, CreatesEveryMissingLevel) {
  TempFolder folder;
  // The tails mix both separators and end in none, one or two of them; none of this may add a
  // level or fail the call.
  for (const char* tail : {"\\A\\B\\C", "/D/E", "\\F\\G\\\\", "\\H/I\\"}) {
    ASSERT_TRUE(create_folder_path(folder.utf8() + tail)) << tail;
  }
  for (const char* made : {"A/B/C", "D/E", "F/G", "H/I"}) {
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / made)) << made;
  }
}

TEST(CreateFolderPath, AnExistingFolderAndAnEmptyPathAreSuccess) {
  TempFolder folder;
  EXPECT_TRUE(create_folder_path(folder.utf8()));
  EXPECT_TRUE(create_folder_path(folder.utf8() + "\\"));
  EXPECT_TRUE(create_folder_path(""));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// 183 is ERROR_ALREADY_EXISTS. It is expected at the file and also one and two levels below it, so
// the error tells of the blocking file, not of a missing parent.
TEST(CreateFolderPath, AFileInTheWayIsError183) {
  TempFolder folder;
  std::ofstream(folder.path() / "file") << "x";
  for (const char* tail : {"\\file", "\\file\\below", "\\file\\below\\deeper"}) {
    Result<void> created = create_folder_path(folder.utf8() + tail);
    ASSERT_FALSE(created) << tail;
    EXPECT_EQ(os_error_code(created.error()), 183) << created.error();
  }
}

TEST(CreateFolderPath, ParentsMadeBeforeAFailureStay) {
  TempFolder folder;
  // "|" is not allowed in a name: the innermost level fails after its parents were made.
  Result<void> created = create_folder_path(folder.utf8() + "\\new\\x\\bad|name");
  ASSERT_FALSE(created);
  EXPECT_GT(os_error_code(created.error()), 0) << created.error();
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "new" / "x"));
}

// A drive letter that names nothing on this machine.
char unused_drive() {
  // Bit 0 stands for A, so 'Q' tests bit 16. The result is 0 when Q to Y are all in use, which the
  // caller must check.
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Q'; letter <= 'Y'; ++letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) return letter;
  }
  return 0;
}

TEST(CreateFolderPath, AMissingDriveIsNotFound) {
  const char drive = unused_drive();
  ASSERT_NE(drive, 0);
  Result<void> created = create_folder_path(std::string(1, drive) + ":\\kelvarn\\x");
  ASSERT_FALSE(created);
  // Windows answers 3 (path not found); Wine 8 answers 2 (file not found).
  const int code = os_error_code(created.error());
  EXPECT_TRUE(code == 3 || code == 2) << created.error();
}

TEST(CreateFolderPath, NamesTheSystemCannotTakeAreRefused) {
  TempFolder folder;
  // The count of 4 keeps the backslash, "a", the NUL and "b"; without it the literal would end at
  // "\a", a valid folder.
  Result<void> nul = create_folder_path(folder.utf8() + std::string("\\a\0b", 4));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error(), "The folder path must not contain a NUL byte");
  Result<void> invalid = create_folder_path(folder.utf8() + "\\bad\xFF");
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error(), "The path is not valid UTF-8");
  // Both refusals come before any level is made: not even "a" is there.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace kelvarn
