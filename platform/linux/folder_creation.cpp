#include "platform/folder_creation.h"

#include <errno.h>
#include <sys/stat.h>

#include <string>

#include "platform/os_error.h"
#include "platform/path_rules.h"

namespace kelvarn {
namespace {

bool is_folder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir for one level. A name that is already a folder counts as made; a non-folder in the middle
// of the path is left for the next level's mkdir to report (ENOTDIR), as the system sees it.
Result<void> make_level(const std::string& prefix, bool last) {
  if (::mkdir(prefix.c_str(), 0777) == 0) return success();
  const int code = errno;
  if (code == EEXIST && (is_folder(prefix) || !last)) return success();
  return make_error(os_error_text(code));
}

}  // namespace

Result<void> create_folder_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    return make_error(std::string(kFolderPathHoldsNul));
  }
  std::size_t end = 0;
  while (end < path.size()) {
    // Skip separators, then take the next name.
    while (end < path.size() && path[end] == '/') ++end;
    if (end == path.size()) break;
    while (end < path.size() && path[end] != '/') ++end;
    const bool last = path.find_first_not_of('/', end) == std::string_view::npos;
    Result<void> made = make_level(std::string(path.substr(0, end)), last);
    if (!made) return made;
  }
  return success();
}

}  // namespace kelvarn
