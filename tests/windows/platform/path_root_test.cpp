/*
 * Checks path_root_length against a table of wide paths, from plain relative names to drives,
 * shares and device prefixes.
 */
#include "platform/windows/path_root.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarn {
namespace {

TEST(PathRootLength, CoversEveryRootForm) {
  const struct {
    const wchar_t* path;
    // Counted in characters, with the separator after the root if there is one: \\server\share is
    // 14, and 15 once a path follows.
    std::size_t root;
  } cases[] = {
      {L"", 0},
      {L"notes", 0},
      {L"notes\\a", 0},
      {L"C:", 2},
      {L"C:notes", 2},
      {L"C:\\", 3},
      {L"c:/notes", 3},
      {L"C:\\Notes\\A", 3},
      {L"\\", 1},
      {L"/notes", 1},
      {L"\\\\server\\share", 14},
      {L"\\\\server\\share\\a\\b", 15},
      {L"//server/share/a", 15},
      {L"\\\\?\\C:\\a", 7},
      {L"\\\\?\\C:", 6},
      {L"\\\\.\\D:\\a", 7},
      {L"\\\\?\\UNC\\server\\share\\a", 21},
      {L"\\\\?\\Volume{x}\\a", 14},
      {L"1:\\", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_root_length(c.path), c.root) << std::wstring(c.path).size();
  }
}

}  // namespace
}  // namespace kelvarn
