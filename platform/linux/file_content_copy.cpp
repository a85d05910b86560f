#include "platform/file_content_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os_error.h"

namespace kelvarn {
namespace {

// Progress is reported, and a cancel heard, between steps.
constexpr std::size_t kStep = std::size_t{1} << 20;
// What a copy keeps of a source's mode: never the set-user-id, set-group-id or sticky bits, which
// would hand the copy's readers the rights of whoever made it.
constexpr mode_t kPermissionBits = 0777;

// Closes the source descriptor on every way out of the copy.
class Source {
 public:
  explicit Source(int fd) : fd_(fd) {}
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

Result<void> read_write(int in, int out, const CopiedPiece& copied_piece) {
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return success();
    if (got < 0) {
      if (errno == EINTR) continue;
      return make_error(os_error_text(errno));
    }
    for (ssize_t put = 0; put < got;) {
      const ssize_t wrote = ::write(out, buffer.data() + put, static_cast<std::size_t>(got - put));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return make_error(os_error_text(errno));
      put += wrote;
    }
    if (!copied_piece(static_cast<std::uint64_t>(got))) return copy_cancelled();
  }
}

// The kernel copies without a trip through user memory (and reflinks where it can); a file
// system that cannot falls back to reads and writes.
Result<void> copy_bytes(int in, int out, const CopiedPiece& copied_piece) {
  for (;;) {
    const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
    if (moved == 0) return success();
    if (moved > 0) {
      if (!copied_piece(static_cast<std::uint64_t>(moved))) return copy_cancelled();
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      return read_write(in, out, copied_piece);
    }
    return make_error(os_error_text(errno));
  }
}

// Never through a link, and never waiting: a named pipe or a device put in a file's place
// between the look at it and the open would hold an open for reading until a writer came.
int open_source(const std::string& source) {
  int fd;
  do {
    fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Result<void> keep_time(int fd, const struct stat& source) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
  if (::futimens(fd, times) != 0) return make_error(os_error_text(errno));
  return success();
}

// The process's umask as the system reports it; asking umask(2) would change it for a moment
// under the other threads. Unknown, a folder is left to its owner alone.
mode_t process_umask() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return 077;
  mode_t found = 077;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    unsigned value = 0;
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      found = static_cast<mode_t>(value & 0777);
      break;
    }
  }
  std::fclose(status);
  return found;
}

}  // namespace

Result<NewFile> copy_to_new_file(const std::string& source, const std::string& folder,
                                 const CopiedPiece& copied_piece) {
  const int in = open_source(source);
  if (in < 0) return make_error(os_error_text(errno));
  const Source opened(in);
  struct stat info {};
  if (::fstat(in, &info) != 0) return make_error(os_error_text(errno));
  if (!S_ISREG(info.st_mode)) return make_error("not a regular file");
  // Reads of a regular file do not wait anyway, except on file systems that take the flag.
  const int flags = ::fcntl(in, F_GETFL);
  if (flags < 0 || ::fcntl(in, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return make_error(os_error_text(errno));
  }
  Result<NewFile> target = NewFile::start(folder, info.st_mode & kPermissionBits);
  if (!target) return target;
  if (Result<void> copied = copy_bytes(in, target->fd(), copied_piece); !copied) {
    return copied.failure();
  }
  if (Result<void> kept = keep_time(target->fd(), info); !kept) return make_error(kept.error());
  return target;
}

Result<void> keep_folder_attributes(const std::string& source, const std::string& copy) {
  struct stat info {};
  if (::lstat(source.c_str(), &info) != 0) return make_error(os_error_text(errno));
  const int fd = ::open(copy.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return make_error(os_error_text(errno));
  const Source opened(fd);
  if (::fchmod(fd, info.st_mode & kPermissionBits & ~process_umask()) != 0) {
    return make_error(os_error_text(errno));
  }
  return keep_time(fd, info);
}

}  // namespace kelvarn
