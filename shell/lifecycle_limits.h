#pragma once

// The bounds of a window's life that both shells keep alike.

#include <chrono>

namespace kelvarn {

// A closing window lets its page finish (keys typed before the close still on their way, a save
// still waiting); a page that never answers keeps the window no longer than this. Long enough for
// a busy page on a slow machine, short enough that a hung one does not hold up a logout.
inline constexpr std::chrono::milliseconds kPageCloseBound = std::chrono::seconds(5);

// A page whose web process keeps ending is loaded again at most this many times per window, and
// then left blank rather than loaded again forever.
inline constexpr int kMaxPageRestarts = 3;

// The web view runtime's browser process is started again at most this many times in a run.
inline constexpr int kMaxBrowserRestarts = 3;

}  // namespace kelvarn
