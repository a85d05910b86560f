// Each file a copy writes is flushed before its name is claimed (free_file.cpp), and the claim's
// move writes through, so the file system holds nothing of a copy's that is not on the disk.

#include "platform/moved_source.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {

Result<void> flush_file_system(const std::string&) {
  return success();
}

Result<void> remove_entry(const std::string& path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return make_error(wide.error());
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return make_error(os_error_text(static_cast<int>(GetLastError())));
  }
  // A link to a folder is a folder entry of its own; removing it leaves what it leads to.
  const BOOL removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                           ? RemoveDirectoryW(wide->c_str())
                           : DeleteFileW(wide->c_str());
  if (!removed) return make_error(os_error_text(static_cast<int>(GetLastError())));
  return success();
}

}  // namespace kelvarn
