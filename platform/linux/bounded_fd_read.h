#pragma once

// Reads everything another program writes into a pipe, on the main loop and without ever
// blocking it, within a size and a time bound: an owner that sends too much, never stops or
// never starts is cut off there and what it sent is dropped.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

struct ReadBounds {
  std::size_t max_bytes = 0;
  std::chrono::milliseconds time{0};
};

inline constexpr std::string_view kClipboardDataTooLarge = "The clipboard's data is too large";

// Takes fd (the read end of a pipe) and closes it when done. done runs exactly once, on the main
// loop, with the bytes up to end of file, or a failure: more than max_bytes, no end of file
// within the time bound (kClipboardOwnerSilent), or a read error.
void read_fd_bounded(int fd, ReadBounds bounds,
                     std::function<void(Result<std::vector<std::uint8_t>>)> done);

}  // namespace kelvarn
