#include "common/stale_temporaries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/temporary_name.h"

namespace kelvarn {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::filesystem::path> temporaries_of(const std::filesystem::path& target) {
  std::vector<std::filesystem::path> found;
  const std::string file_name = target.filename().string();
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (is_temporary_name_of(entry->path().filename().string(), file_name)) {
      found.push_back(entry->path());
    }
  }
  return found;
}

bool remove_if_stale(const std::filesystem::path& temporary) {
  // Not following links and not waiting on a pipe that happens to bear the name.
  const Descriptor fd(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
  // A writer at work holds the lock until its rename: its file is never taken.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // The name may have been renamed into place since it was opened; then it is not ours to remove.
  struct stat named {};
  if (::lstat(temporary.c_str(), &named) != 0 || !same_file(opened, named)) return false;
  return ::unlink(temporary.c_str()) == 0;
}

}  // namespace

std::size_t remove_stale_temporaries(const std::filesystem::path& target) {
  if (!target.has_filename()) return 0;
  std::size_t removed = 0;
  for (const auto& temporary : temporaries_of(target)) {
    if (remove_if_stale(temporary)) ++removed;
  }
  return removed;
}

}  // namespace kelvarn
