#pragma once

// Makes writes past a size fail as they would on a full disk, for the life of the object.

#include <sys/resource.h>

#include <csignal>

namespace kelvarn::testing {

class FileSizeLimit {
 public:
  // Writes past `bytes` fail with EFBIG; the signal that would otherwise end the process is
  // ignored meanwhile.
  explicit FileSizeLimit(rlim_t bytes) : previous_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (::getrlimit(RLIMIT_FSIZE, &previous_limit_) != 0) return;
    rlimit small_limit = previous_limit_;
    small_limit.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &small_limit) == 0;
  }
  ~FileSizeLimit() {
    if (active_) ::setrlimit(RLIMIT_FSIZE, &previous_limit_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool active() const { return active_; }

 private:
  void (*previous_handler_)(int);
  rlimit previous_limit_{};
  bool active_ = false;
};

}  // namespace kelvarn::testing
