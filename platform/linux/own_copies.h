#pragma once

// This program's own copies, matched with the compositor's news of a new clipboard. The X11 side
// sees the program take the clipboard before XWayland hands the copy on to the compositor (which
// first asks the program for its targets), so each own copy is noted before its news comes. A
// copy that is never handed on (on some desktops XWayland does not while the panel has no
// focus) is forgotten after a bound, so that it cannot hide a later copy of another program.

#include <chrono>
#include <cstddef>
#include <deque>

namespace kelvarn {

class OwnCopies {
 public:
  using Clock = std::chrono::steady_clock;

  explicit OwnCopies(Clock::duration bound = std::chrono::seconds(2)) : bound_(bound) {}

  void copied(Clock::time_point at);
  // Whether news of a new clipboard at `at` is of an own copy; each copy answers once.
  bool take(Clock::time_point at);

 private:
  static constexpr std::size_t kMaxNoted = 16;
  Clock::duration bound_;
  std::deque<Clock::time_point> noted_;
};

}  // namespace kelvarn
