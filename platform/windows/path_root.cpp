/*
 * Measures the root of a path from its text alone, without asking the system. Double-separator
 * forms are tested first, then a drive, then a single leading separator.
 */
#include "platform/windows/path_root.h"

namespace kelvarn {
namespace {

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool is_drive_letter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The end of `count` names from `start`, including the separator after the last one.
std::size_t skip_names(std::wstring_view path, std::size_t start, int count) {
  // Stops at the end of the path when names run out, so "\\server" counts whole, as 8.
  std::size_t at = start;
  for (int i = 0; i < count && at < path.size(); ++i) {
    while (at < path.size() && !is_separator(path[at])) ++at;
    if (at < path.size()) ++at;
  }
  return at;
}

std::size_t drive_length(std::wstring_view path, std::size_t start) {
  // The size test comes first to keep the indexing in bounds. "C:\x" gives 3, "C:x" gives 2.
  if (path.size() < start + 2 || !is_drive_letter(path[start]) || path[start + 1] != L':') return 0;
  if (path.size() > start + 2 && is_separator(path[start + 2])) return 3;
  return 2;
}

}  // namespace

std::size_t path_root_length(std::wstring_view path) {
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // "\\?\" and "\\.\" name a device path: a drive or UNC\server\share follows.
    if (path.size() >= 4 && (path[2] == L'?' || path[2] == L'.') && is_separator(path[3])) {
      const std::wstring_view rest = path.substr(4);
      if (rest.size() >= 4 && (rest.substr(0, 3) == L"UNC" || rest.substr(0, 3) == L"unc") &&
          is_separator(rest[3])) {
        // The names start after the 8 characters of "\\?\UNC\": in "\\?\UNC\server\share\x",
        // "server\" ends at 15 and "share\" at 21.
        return skip_names(path, 8, 2);
      }
      const std::size_t drive = drive_length(path, 4);
      // Without a drive, the device name is the root: "\\.\pipe\x" gives 9.
      return drive != 0 ? 4 + drive : skip_names(path, 4, 1);
    }
    return skip_names(path, 2, 2);
  }
  const std::size_t drive = drive_length(path, 0);
  if (drive != 0) return drive;
  return !path.empty() && is_separator(path[0]) ? 1 : 0;
}

}  // namespace kelvarn
