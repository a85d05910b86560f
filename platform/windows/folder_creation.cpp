#include "platform/folder_creation.h"

#include <windows.h>

#include <string>

#include "platform/os_error.h"
#include "platform/path_rules.h"
#include "platform/windows/path_root.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool is_folder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// One level. A name that is already a folder counts as made; anything else in the way (a file
// gives 183, a missing drive 3) is the system's answer.
Result<void> make_level(const std::wstring& prefix) {
  if (CreateDirectoryW(prefix.c_str(), nullptr)) return success();
  const DWORD code = GetLastError();
  if (is_folder(prefix)) return success();
  return make_error(os_error_text(static_cast<int>(code)));
}

}  // namespace

Result<void> create_folder_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    return make_error(std::string(kFolderPathHoldsNul));
  }
  Result<std::wstring> converted = wide_path(path);
  if (!converted) return make_error(converted.error());
  const std::wstring& wide = *converted;
  // The drive or share itself is never created; its folders are, outermost first.
  std::size_t end = path_root_length(wide);
  while (end < wide.size()) {
    while (end < wide.size() && is_separator(wide[end])) ++end;
    if (end == wide.size()) break;
    while (end < wide.size() && !is_separator(wide[end])) ++end;
    Result<void> made = make_level(wide.substr(0, end));
    if (!made) return made;
  }
  return success();
}

}  // namespace kelvarn
