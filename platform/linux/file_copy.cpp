#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"

namespace kelvarn {
namespace {

constexpr mode_t kOwnerOnly = 0600;

}  // namespace

Result<NewCopy> write_new_copy(const std::filesystem::path& copy, std::string_view bytes) {
  int fd;
  do {
    fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == EEXIST) return NewCopy::NameTaken;
    return make_error(os_error_text(errno));
  }
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) error = errno;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return NewCopy::Made;
  ::unlink(copy.c_str());
  return make_error(os_error_text(error));
}

Result<NewCopy> keep_file_as(const std::filesystem::path& file, const std::filesystem::path& copy) {
  if (::link(file.c_str(), copy.c_str()) == 0) {
    // The program writes its files owner-only; this mends the mode of one an older version left.
    // A failure leaves the copy as private as the file itself.
    (void)::chmod(copy.c_str(), kOwnerOnly);
    return NewCopy::Made;
  }
  if (errno == EEXIST) return NewCopy::NameTaken;
  if (errno == ENOENT) return NewCopy::NothingToCopy;
  // No links on this file system: the bytes are copied.
  return copy_as_new_file(file, copy);
}

}  // namespace kelvarn
