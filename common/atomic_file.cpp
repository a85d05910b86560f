#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "common/temporary_name.h"

namespace kelvarn {
namespace {

constexpr int kNameAttempts = 16;

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

std::string last_os_error_text() {
  return os_error_text(errno);
}

std::string random_suffix() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix(8, '0');
  for (char& c : suffix) c = kDigits[engine() % (sizeof kDigits - 1)];
  return suffix;
}

Result<void> create_parent_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return success();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return make_error(os_error_text(error.value()));
  return success();
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path still names the file open on fd.
bool still_named(const std::filesystem::path& path, int fd) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         same_file(opened, named);
}

// Locks the fresh temporary file until the rename, so that the start-up clean-up of another copy
// of the program leaves it alone. The lock has a descriptor of its own: the written one is closed
// before the rename to see its errors. -1 with errno set when the clean-up took the file between
// its creation and the lock.
int lock_temporary(const std::filesystem::path& temporary, int write_fd) {
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !still_named(temporary, write_fd) ||
      !still_named(temporary, fd)) {
    const int error = errno != 0 ? errno : EBUSY;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Descriptors of a fresh, locked temporary file named after the target; false with errno set.
bool create_temporary(const std::filesystem::path& target, mode_t mode,
                      std::filesystem::path& temporary, int& write_fd, int& lock_fd) {
  // The temporary file sits in the target's folder so that the rename cannot cross devices.
  const std::string prefix = temporary_name_prefix(target.filename().string());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = target.parent_path() / (prefix + random_suffix());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    errno = 0;
    lock_fd = lock_temporary(temporary, fd);
    if (lock_fd >= 0) {
      write_fd = fd;
      return true;
    }
    const int error = errno;
    if (still_named(temporary, fd)) ::unlink(temporary.c_str());
    ::close(fd);
    errno = error;
  }
  return false;
}

Result<void> flush_folder(const std::filesystem::path& folder) {
  const char* name = folder.empty() ? "." : folder.c_str();
  const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return make_error(last_os_error_text());
  const bool flushed = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!flushed) return make_error(os_error_text(error));
  return success();
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() {
  discard();
}

Result<void> AtomicFileWriter::open(const std::filesystem::path& target, mode_t mode) {
  if (fd_ >= 0) return make_error(std::string(kAlreadyWriting));
  failure_.reset();
  if (target.empty() || !target.has_filename()) return make_error(std::string(kNoFileName));
  if (auto created = create_parent_folders(target.parent_path()); !created) return created;
  if (!create_temporary(target, mode, temporary_, fd_, lock_fd_)) {
    const std::string text = last_os_error_text();
    temporary_.clear();
    return make_error(text);
  }
  target_ = target;
  return success();
}

Result<void> AtomicFileWriter::append(std::string_view bytes) {
  if (auto state = usable(); !state) return state;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // Writeback is left to the flush in commit(): starting it early, piece by piece, made whole
  // saves slower on our disks, not faster.
  return success();
}

Result<void> AtomicFileWriter::commit() {
  if (auto state = usable(); !state) return state;
  if (::fsync(fd_) != 0) return fail(last_os_error_text());
  // Closed here so that a failing close (possible on some file systems) is reported.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return fail(last_os_error_text());
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(last_os_error_text());
  temporary_.clear();
  ::close(std::exchange(lock_fd_, -1));
  // The rename lives in the folder: until the folder reaches the disk, a power cut may bring the
  // old file back after the save was reported done.
  return flush_folder(target_.parent_path());
}

void AtomicFileWriter::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  // Let go only once the file is gone, so that no clean-up races the unlink.
  if (lock_fd_ >= 0) ::close(std::exchange(lock_fd_, -1));
}

}  // namespace kelvarn
