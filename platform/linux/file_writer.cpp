#include "platform/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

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

}  // namespace

Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return make_error(os_error_text(errno));

  Result<void> written = write_all(fd, bytes);
  // close() can report a deferred write error (e.g. on network file systems): a save that did
  // not reach the disk must not be reported as done.
  if (::close(fd) != 0 && written.ok() && errno != EINTR) {
    return make_error(os_error_text(errno));
  }
  return written;
}

}  // namespace kelvarn
