/*
 * Reads the decimal number that ends a startup id.
 */
#include "shell/activation_time.h"

#include <charconv>

namespace kelvarn {

std::optional<std::uint32_t> activation_time(std::string_view startup_id) {
  constexpr std::string_view kMarker = "_TIME";
  // The last marker counts, since the text before it may contain "_TIME" too.
  const std::size_t marker = startup_id.rfind(kMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startup_id.substr(marker + kMarker.size());
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::uint32_t time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  // Refuses "12x", where parsing stops early, and 4294967296, which overflows 32 bits.
  if (error != std::errc() || end != digits.data() + digits.size() || time == 0) {
    return std::nullopt;
  }
  return time;
}

}  // namespace kelvarn
