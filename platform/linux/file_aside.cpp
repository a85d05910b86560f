/*
 * Frees a name held by an old file: the file goes to the Trash, or is deleted for good where the
 * Trash is unsupported.
 */
#include "platform/file_aside.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os_error.h"
#include "platform/trash.h"

namespace kelvarn {

Result<void> put_file_aside(const std::string& path) {
  struct stat info;
  // lstat judges a link itself, not what it points to, so a link to a folder passes.
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    return make_error("the name belongs to something other than a file");
  }
  Result<TrashOutcome> trashed = move_to_trash(path);
  if (!trashed)
    return make_error("the old file could not be moved to the Trash: " + trashed.error());
  if (*trashed == TrashOutcome::Unsupported && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return make_error(os_error_text(errno));
  }
  return success();
}

}  // namespace kelvarn
