/*
 * A bounded retry loop with the attempt and the pause passed in; zero attempts give false without
 * calling either.
 */
#include "platform/windows/clipboard_open.h"

namespace kelvarn {

bool open_with_retries(const std::function<bool()>& try_open, const std::function<void()>& wait,
                       int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) wait();
    if (try_open()) return true;
  }
  return false;
}

}  // namespace kelvarn
