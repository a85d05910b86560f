/*
 * Checks write_file on real files: each test writes through a UTF-8 path string into its own
 * temporary folder, then looks at the result through std::filesystem, a binary stream or the Win32
 * attributes. System failures are compared by the code os_error_code finds in the message, refused
 * paths by the exact text. The sharing tests keep a second handle open across the call, so the
 * order of opening, writing and letting go is part of what they test.
 */
#include "platform/file_writer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/windows/unique_handle.h"
#include "temp_folder.h"

namespace kelvarn {
namespace {

using windows_test::os_error_code;
using windows_test::TempFolder;

// The span borrows the string's storage. A temporary passed inside a call lives until that full
// expression ends, so the result can be handed straight on but not kept.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string, the same as an empty file.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteFile, CreatesThenReplacesTheWholeContent) {
  TempFolder folder;
  const std::string path = folder.utf8() + "\\notes.txt";
  ASSERT_TRUE(write_file(path, bytes_of("a longer first content")));
  EXPECT_EQ(read_all(folder.path() / "notes.txt"), "a longer first content");
  // Shorter than the first content on purpose: overwriting without truncating would leave
  // "shortger first content".
  ASSERT_TRUE(write_file(path, bytes_of("short")));
  EXPECT_EQ(read_all(folder.path() / "notes.txt"), "short");
  ASSERT_TRUE(write_file(path, {}));
  // read_all gives "" for a missing file too, so existence and size are asked for directly.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "notes.txt"));
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "notes.txt"), 0u);
}

TEST(WriteFile, NamesAreUtf8) {
  TempFolder folder;
  const std::string name = "Notiz \xC3\xBC \xF0\x9F\x93\x9D.txt";  // "Notiz ü 📝.txt"
  ASSERT_TRUE(write_file(folder.utf8() + "\\" + name, bytes_of("x")));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / std::filesystem::path(u8"Notiz ü 📝.txt")));
}

TEST(WriteFile, AMissingFolderIsError3AndCreatesNothing) {
  TempFolder folder;
  Result<void> written = write_file(folder.utf8() + "\\missing\\a.txt", bytes_of("x"));
  ASSERT_FALSE(written);
  EXPECT_EQ(os_error_code(written.error()), 3) << written.error();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST(WriteFile, PathsThatCannotBeGivenToTheSystemAreRefused) {
  TempFolder folder;
  // The name is a std::string so that the NUL case keeps all seven bytes; as a C string it would
  // end at "a.txt" and be a valid name.
  const struct {
    std::string name;
    const char* error;
  } cases[] = {
      {"bad\xFF.txt", "The path is not valid UTF-8"},
      {"bad\xC0\xAF.txt", "The path is not valid UTF-8"},  // an overlong "/"
      {std::string("a.txt\0b", 7), "The path must not contain a NUL byte"},
  };
  for (const auto& c : cases) {
    Result<void> written = write_file(folder.utf8() + "\\" + c.name, bytes_of("x"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), c.error);
  }
  // Also rules out a file made under a shortened or repaired name, such as "a.txt".
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// `access` is what the holder itself asks for, `share` what it lets others do meanwhile. Both bind
// other openers only while the returned handle is open, so the caller must keep it.
UniqueHandle open_with_sharing(const std::filesystem::path& path, DWORD share,
                               DWORD access = GENERIC_READ) {
  return adopt_file_handle(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The writer shares the file for reading, writing and deletion: another program that holds it
// with any of these rights, and shares it in turn, does not stop the save.
TEST(WriteFile, SharesTheFileForReadingWritingAndDeletion) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const struct {
    const char* holder;
    DWORD access;
    DWORD share;
  } cases[] = {
      {"reader sharing writing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"reader", GENERIC_READ, kShareAll},
      {"writer", GENERIC_WRITE, kShareAll},
      {"deleter", DELETE, kShareAll},
      {"all three", GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder.utf8() + "\\shared.txt";
    ASSERT_TRUE(write_file(path, bytes_of("old")));
    UniqueHandle holder = open_with_sharing(folder.path() / "shared.txt", c.share, c.access);
    ASSERT_NE(holder, nullptr) << c.holder;
    Result<void> written = write_file(path, bytes_of("new"));
    ASSERT_TRUE(written) << c.holder << ": " << written.error();
    // Let go first: the reading stream does not share deletion.
    holder.reset();
    EXPECT_EQ(read_all(folder.path() / "shared.txt"), "new") << c.holder;
  }
}

TEST(WriteFile, AFileHeldWithoutSharingWritesIsASharingViolation) {
  TempFolder folder;
  const std::string path = folder.utf8() + "\\held.txt";
  ASSERT_TRUE(write_file(path, bytes_of("old")));
  // Sharing only reading makes the system refuse a later open for writing with 32,
  // ERROR_SHARING_VIOLATION.
  const UniqueHandle holder = open_with_sharing(folder.path() / "held.txt", FILE_SHARE_READ);
  ASSERT_NE(holder, nullptr);
  Result<void> written = write_file(path, bytes_of("new"));
  ASSERT_FALSE(written);
  EXPECT_EQ(os_error_code(written.error()), 32) << written.error();
}

TEST(WriteFile, AHiddenFileIsReplacedAndStaysHidden) {
  TempFolder folder;
  const std::filesystem::path file = folder.path() / "hidden.txt";
  ASSERT_TRUE(write_file(TempFolder::utf8(file), bytes_of("old content")));
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  // CreateFileW with CREATE_ALWAYS is denied on a hidden file unless the hidden attribute is
  // passed again, so a plain create-or-truncate would fail here.
  ASSERT_TRUE(write_file(TempFolder::utf8(file), bytes_of("new")));
  EXPECT_EQ(read_all(file), "new");
  EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

}  // namespace
}  // namespace kelvarn
