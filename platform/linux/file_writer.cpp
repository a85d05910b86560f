#include "platform/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/os_error.h"

namespace kelvarn {
namespace {

// Large single writes are legal but Linux caps one call below 2 GiB; smaller steps keep it simple.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t chunk = std::min(bytes.size(), kMaxChunk);
    const ssize_t written = ::write(fd, bytes.data(), chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return make_error(os_error_text(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return success();
}

// A save writes regular files only. A named pipe would hold the open (or the writes) until some
// reader came, a socket cannot be opened at all, and a device node is not the user's file. A
// folder is left to the open, which names it in the system's words.
Result<void> check_writable_kind(mode_t mode) {
  if (S_ISREG(mode) || S_ISDIR(mode)) return success();
  const char* kind = S_ISFIFO(mode)                   ? "a named pipe"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                      : "something other than a file";
  return make_error(std::string("The path names ") + kind + ", not a regular file");
}

// Looked at before the open so that no device is opened at all; a missing path is fine.
Result<void> check_path_before_open(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return success();
  return check_writable_kind(info.st_mode);
}

// The path may have been swapped for something else since it was looked at, so the kind is checked
// again on what was really opened, and only a regular file is cut to zero length.
Result<void> check_and_truncate(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return make_error(os_error_text(errno));
  Result<void> kind = check_writable_kind(info.st_mode);
  if (!kind) return kind;
  if (::ftruncate(fd, 0) != 0) return make_error(os_error_text(errno));
  return success();
}

// Opened without blocking (a pipe with no reader fails at once; O_NONBLOCK is ignored for regular
// files) and without O_TRUNC, which is applied only once the kind is known.
Result<int> open_regular_file(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return make_error(os_error_text(errno));
  Result<void> usable = check_and_truncate(fd);
  if (!usable) {
    ::close(fd);
    return make_error(usable.error());
  }
  return fd;
}

}  // namespace

Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  Result<void> allowed = check_path_before_open(path);
  if (!allowed) return allowed;
  Result<int> fd = open_regular_file(path);
  if (!fd) return make_error(fd.error());

  Result<void> written = write_all(*fd, bytes);
  // close() can report a deferred write error (e.g. on network file systems): a save that did
  // not reach the disk must not be reported as done.
  if (::close(*fd) != 0 && written.ok() && errno != EINTR) {
    return make_error(os_error_text(errno));
  }
  return written;
}

}  // namespace kelvarn
