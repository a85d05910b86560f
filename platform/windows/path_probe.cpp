#include "platform/path_probe.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/windows/last_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

PathKind kind_of(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::Link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::Other;
  return PathKind::File;
}

// Opens what path leads to, through links; asking for no access lets even a file that others
// hold exclusively be opened.
UniqueHandle open_followed(const std::wstring& path) {
  return adopt_file_handle(
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The path of an open file or folder as the system names it, in its own letter case.
Result<std::string> final_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return last_error();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length + 1);
  }
  // The long-path prefix is the system's own; the program shows and joins the plain form.
  if (path.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + wide_to_utf8(path.substr(8));
  if (path.starts_with(L"\\\\?\\")) return wide_to_utf8(path.substr(4));
  return wide_to_utf8(path);
}

}  // namespace

bool path_exists(std::string_view path) {
  return followed_path_kind(path) != PathKind::Missing;
}

Result<PathEntry> examine_path(std::string_view path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return make_error(wide.error());
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) return last_error();
  const PathKind kind = kind_of(data.dwFileAttributes);
  const std::uint64_t bytes =
      kind == PathKind::File
          ? (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow
          : 0;
  return PathEntry{kind, bytes};
}

PathKind followed_path_kind(std::string_view path) {
  if (path.empty()) return PathKind::Missing;
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return PathKind::Missing;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return kind_of(attributes);
  // A link counts as what it leads to, and as missing where that is gone.
  const UniqueHandle target = open_followed(*wide);
  BY_HANDLE_FILE_INFORMATION info{};
  if (target == nullptr || !GetFileInformationByHandle(target.get(), &info)) {
    return PathKind::Missing;
  }
  return kind_of(info.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT));
}

Result<std::vector<std::string>> folder_names(std::string_view folder) {
  std::string pattern(folder);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
  Result<std::wstring> wide = wide_path(pattern + "*");
  if (!wide) return make_error(wide.error());
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW(wide->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return last_error();
  std::vector<std::string> names;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(wide_to_utf8(name));
  } while (FindNextFileW(search, &found));
  const DWORD code = GetLastError();
  FindClose(search);
  if (code != ERROR_NO_MORE_FILES) return make_error(os_error_text(static_cast<int>(code)));
  return names;
}

Result<std::string> canonical_path(std::string_view path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return make_error(wide.error());
  const UniqueHandle opened = open_followed(*wide);
  if (opened == nullptr) return last_error();
  return final_path(opened.get());
}

// Read through the link: the place it resolves to now, which a new link can name again.
Result<std::string> link_target(std::string_view link) {
  return canonical_path(link);
}

}  // namespace kelvarn
