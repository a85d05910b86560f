#pragma once

#include <functional>

namespace kelvarn {

// Another program may hold the clipboard for a moment: six attempts, 5 ms apart.
inline constexpr int kClipboardOpenAttempts = 6;
inline constexpr unsigned kClipboardRetryMilliseconds = 5;

// Calls try_open up to `attempts` times, calling wait between two attempts (never after the
// last). True as soon as an attempt succeeds.
bool open_with_retries(const std::function<bool()>& try_open, const std::function<void()>& wait,
                       int attempts = kClipboardOpenAttempts);

}  // namespace kelvarn
