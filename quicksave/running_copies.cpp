#include "quicksave/running_copies.h"

namespace kelvarn {

RunningCopy RunningCopies::start() {
  RunningCopy copy{next_id_++, std::make_shared<std::atomic<bool>>(false)};
  running_.emplace(copy.id, copy.cancelled);
  return copy;
}

void RunningCopies::finish(std::uint64_t id) {
  running_.erase(id);
}

bool RunningCopies::cancel(std::uint64_t id) {
  const auto found = running_.find(id);
  if (found == running_.end()) return false;
  found->second->store(true);
  return true;
}

RunningCopies& running_copies() {
  static RunningCopies copies;
  return copies;
}

}  // namespace kelvarn
