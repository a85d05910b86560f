#pragma once

namespace kelvarn {

// A page whose web process keeps ending is loaded again at most this many times per window, and
// then left blank rather than loaded again forever.
inline constexpr int kMaxPageRestarts = 3;

}  // namespace kelvarn
