#include "platform/file_aside.h"

#include <windows.h>

#include "platform/trash.h"
#include "platform/windows/last_error.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// What Replace does where there is no Recycle Bin. A link to a folder is removed as a folder
// entry; a read-only file is deleted as on Linux, where the file's own mode does not protect it.
Result<void> delete_entry(const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    if (!RemoveDirectoryW(path.c_str())) return last_error();
    return success();
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return last_error();
  return success();
}

}  // namespace

Result<void> put_file_aside(const std::string& path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return make_error(wide.error());
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return success();
  const bool is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !is_link) {
    return make_error("the name belongs to something other than a file");
  }
  Result<TrashOutcome> trashed = move_to_trash(path);
  if (!trashed) {
    return make_error("the old file could not be moved to the Recycle Bin: " + trashed.error());
  }
  if (*trashed == TrashOutcome::Unsupported) return delete_entry(*wide, attributes);
  return success();
}

}  // namespace kelvarn
