#include "common/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace kelvarn {
namespace {

constexpr int kNameAttempts = 16;

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  // Closes now so that a failing close (possible on some file systems) is reported.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

Error last_os_error() {
  return make_error(os_error_text(errno));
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

Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_os_error();
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return success();
}

// Writes, flushes and closes the already created temporary file.
Result<void> fill_temporary(FileDescriptor& fd, std::string_view bytes) {
  if (auto written = write_all(fd.get(), bytes); !written) return written;
  if (::fsync(fd.get()) != 0) return last_os_error();
  if (fd.close() != 0) return last_os_error();
  return success();
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   mode_t mode) {
  if (target.empty() || !target.has_filename()) return make_error("The file name is empty");
  const std::filesystem::path folder = target.parent_path();
  if (auto created = create_parent_folders(folder); !created) return created;

  // The temporary file sits in the target's folder so that the rename cannot cross devices.
  const std::string base = target.filename().string();
  std::filesystem::path temporary;
  int raw_fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && raw_fd < 0; ++attempt) {
    temporary = folder / ("." + base + ".tmp-" + random_suffix());
    raw_fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (raw_fd < 0 && errno != EEXIST) return last_os_error();
  }
  if (raw_fd < 0) return last_os_error();
  FileDescriptor fd(raw_fd);

  if (auto filled = fill_temporary(fd, bytes); !filled) {
    ::unlink(temporary.c_str());
    return filled;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const Error error = last_os_error();
    ::unlink(temporary.c_str());
    return error;
  }
  // The folder is not flushed: the file's bytes reached the disk before the rename and the rename
  // is atomic, so a crash leaves the whole old or the whole new file. Only the rename's own
  // durability is not promised: a power loss right after it may bring back the old file whole.
  return success();
}

}  // namespace kelvarn
