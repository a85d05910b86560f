#include "common/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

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

// A descriptor of a fresh temporary file named after the target, or -1 with errno set.
int create_temporary(const std::filesystem::path& target, mode_t mode,
                     std::filesystem::path& temporary) {
  // The temporary file sits in the target's folder so that the rename cannot cross devices.
  const std::string base = target.filename().string();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = target.parent_path() / ("." + base + ".tmp-" + random_suffix());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   mode_t mode) {
  AtomicFileWriter file;
  if (auto opened = file.open(target, mode); !opened) return opened;
  if (auto written = file.append(bytes); !written) return written;
  return file.commit();
}

AtomicFileWriter::~AtomicFileWriter() {
  discard();
}

Result<void> AtomicFileWriter::open(const std::filesystem::path& target, mode_t mode) {
  if (fd_ >= 0) return make_error("The file is already being written");
  failure_.reset();
  if (target.empty() || !target.has_filename()) return make_error("The file name is empty");
  if (auto created = create_parent_folders(target.parent_path()); !created) return created;
  const int fd = create_temporary(target, mode, temporary_);
  if (fd < 0) {
    const std::string text = last_os_error_text();
    temporary_.clear();
    return make_error(text);
  }
  fd_ = fd;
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
  // The folder is not flushed: the file's bytes reached the disk before the rename and the rename
  // is atomic, so a crash leaves the whole old or the whole new file. Only the rename's own
  // durability is not promised: a power loss right after it may bring back the old file whole.
  return success();
}

Result<void> AtomicFileWriter::usable() const {
  if (failure_) return make_error(*failure_);
  if (fd_ < 0) return make_error("The file is not open for writing");
  return success();
}

Result<void> AtomicFileWriter::fail(std::string text) {
  discard();
  failure_ = text;
  return make_error(std::move(text));
}

void AtomicFileWriter::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace kelvarn
