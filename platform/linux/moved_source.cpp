#include "platform/moved_source.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/os_error.h"

namespace kelvarn {

Result<void> flush_file_system(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return make_error(os_error_text(errno));
  // The files' data and the new names in the folders alike.
  const int flushed = ::syncfs(fd);
  const int code = errno;
  ::close(fd);
  if (flushed != 0) return make_error(os_error_text(code));
  return success();
}

Result<void> remove_entry(const std::string& path) {
  if (std::remove(path.c_str()) != 0) return make_error(os_error_text(errno));
  return success();
}

}  // namespace kelvarn
