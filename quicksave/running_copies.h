#pragma once

// The copies of files under way, each under the number its progress messages carry, so that the
// page's Cancel can stop the one it shows. Every way a copy starts (the shortcut, Ctrl+V, a drop)
// shares the one list. Main loop only; the copying thread reads its own flag.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace kelvarn {

struct RunningCopy {
  std::uint64_t id = 0;
  std::shared_ptr<std::atomic<bool>> cancelled;
};

class RunningCopies {
 public:
  RunningCopy start();
  void finish(std::uint64_t id);
  // Asks the copy to stop; false when no copy of that number runs (it has ended already).
  bool cancel(std::uint64_t id);

 private:
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, std::shared_ptr<std::atomic<bool>>> running_;
};

// The program's one list.
RunningCopies& running_copies();

}  // namespace kelvarn
