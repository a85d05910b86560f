/*
 * Keeps a first-in, first-out queue of copy times, from which take() drops the expired and then
 * uses up one.
 */
#include "platform/linux/own_copies.h"

namespace kelvarn {

void OwnCopies::copied(Clock::time_point at) {
  if (noted_.size() == kMaxNoted) noted_.pop_front();
  noted_.push_back(at);
}

bool OwnCopies::take(Clock::time_point at) {
  while (!noted_.empty() && at - noted_.front() > bound_) noted_.pop_front();
  if (noted_.empty()) return false;
  noted_.pop_front();
  return true;
}

}  // namespace kelvarn
