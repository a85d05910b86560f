#include "platform/path_probe.h"

#include <windows.h>

#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {

bool path_exists(std::string_view path) {
  if (path.empty()) return false;
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
  // A link exists for this purpose only if what it leads to does: opening follows it. Asking for
  // no access lets even a file that others hold exclusively be opened.
  const UniqueHandle target = adopt_file_handle(
      CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return target != nullptr;
}

}  // namespace kelvarn
