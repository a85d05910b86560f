#pragma once

// The time of the user's action that started a program, as the desktop's startup notification id
// carries it ("<anything>_TIME<X server time in ms>").

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvarn {

// Nothing when the id carries no time, or one that is zero or does not fit 32 bits.
std::optional<std::uint32_t> activation_time(std::string_view startup_id);

}  // namespace kelvarn
