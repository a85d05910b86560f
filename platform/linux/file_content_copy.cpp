/*
 * Copies one file's bytes and mode bits into a NewFile in the given folder and returns it still
 * unpublished, so the caller gives it its name. copy_bytes lets the kernel do the work and hands
 * over to read_write when it cannot. Both report each piece through the callback, and a false
 * answer ends the copy with the error "cancelled".
 */
#include "platform/file_content_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/os_error.h"

namespace kelvarn {
namespace {

constexpr std::size_t kStep = std::size_t{8} << 20;  // progress is reported between steps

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
    // write may take fewer bytes than asked, so the rest of the piece is offered again from where
    // it stopped.
    for (ssize_t put = 0; put < got;) {
      const ssize_t wrote = ::write(out, buffer.data() + put, static_cast<std::size_t>(got - put));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return make_error(os_error_text(errno));
      put += wrote;
    }
    if (!copied_piece(static_cast<std::uint64_t>(got))) return make_error("cancelled");
  }
}

// The kernel copies without a trip through user memory (and reflinks where it can); a file
// system that cannot falls back to reads and writes.
Result<void> copy_bytes(int in, int out, const CopiedPiece& copied_piece) {
  for (;;) {
    const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, kStep, 0);
    if (moved == 0) return success();
    if (moved > 0) {
      if (!copied_piece(static_cast<std::uint64_t>(moved))) return make_error("cancelled");
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      // With null offsets copy_file_range moves both descriptors' own positions, so this carries
      // on after the bytes already copied, even midway.
      return read_write(in, out, copied_piece);
    }
    return make_error(os_error_text(errno));
  }
}

}  // namespace

Result<NewFile> copy_to_new_file(const std::string& source, const std::string& folder,
                                 const CopiedPiece& copied_piece) {
  // O_NOFOLLOW makes a symbolic link as the last part of the path fail here rather than be copied
  // as its target.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return make_error(os_error_text(errno));
  const Source opened(in);
  struct stat info {};
  if (::fstat(in, &info) != 0) return make_error(os_error_text(errno));
  Result<NewFile> target = NewFile::start(folder, info.st_mode & 07777);
  if (!target) return target;
  if (Result<void> copied = copy_bytes(in, target->fd(), copied_piece); !copied) {
    return make_error(copied.error());
  }
  return target;
}

}  // namespace kelvarn
