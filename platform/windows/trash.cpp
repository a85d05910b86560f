// The Recycle Bin, through the shell's own delete with undo, as Explorer's Delete uses it.

#include "platform/trash.h"

#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <string>

#include "platform/os_error.h"
#include "platform/windows/last_error.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// The shell wants whole paths.
Result<std::wstring> full_path(const std::string& path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return make_error(wide.error());
  const DWORD length = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (length == 0) return last_error();
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide->c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) {
    return last_error();
  }
  full.resize(written);
  return full;
}

bool is_missing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool can_trash(const std::string& path) {
  Result<std::wstring> full = full_path(path);
  if (!full) return false;
  wchar_t volume[MAX_PATH + 1];
  if (!GetVolumePathNameW(full->c_str(), volume, MAX_PATH + 1)) return false;
  // Network shares and some removable volumes have no Recycle Bin; the shell would delete there.
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  return SHQueryRecycleBinW(volume, &info) == S_OK;
}

Result<TrashOutcome> move_to_trash(const std::string& path) {
  Result<std::wstring> full = full_path(path);
  if (!full) return make_error(full.error());
  if (GetFileAttributesW(full->c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (is_missing(code)) return TrashOutcome::Missing;
    return make_error(os_error_text(static_cast<int>(code)));
  }
  // With undo asked for and no Recycle Bin there, the shell deletes without asking: that
  // choice is the caller's.
  if (!can_trash(path)) return TrashOutcome::Unsupported;
  std::wstring list = *full;
  list.push_back(L'\0');  // the list ends with two NULs
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = list.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  const int answer = SHFileOperationW(&operation);
  if (answer != 0 || operation.fAnyOperationsAborted) {
    return make_error("the shell refused (code " + std::to_string(answer) + ")");
  }
  if (GetFileAttributesW(full->c_str()) != INVALID_FILE_ATTRIBUTES) {
    return make_error("the file is still there");
  }
  return TrashOutcome::Trashed;
}

// The Recycle Bin keeps its files under names of its own that only the shell reads: a replace is
// not offered for undoing here, so none of these is ever reached with a file found.
std::optional<FileIdentity> file_identity(const std::string&) {
  return std::nullopt;
}

std::optional<TrashedFile> find_in_trash(const std::string&, const FileIdentity&) {
  return std::nullopt;
}

Result<void> restore_from_trash(const TrashedFile&) {
  return make_error("files cannot be brought back from the Recycle Bin here");
}

Result<std::string> move_to_free_name(const std::string&) {
  return make_error("files cannot be brought back from the Recycle Bin here");
}

}  // namespace kelvarn
