#pragma once

// The names of the temporary files that replace a file atomically: "." + the file's name +
// ".tmp-" + eight characters from 0-9 and a-z. Shared by the writer and the start-up clean-up,
// so that the clean-up can never take a file it did not make for one.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvarn {

inline constexpr std::size_t kTemporarySuffixLength = 8;

inline std::string temporary_name_prefix(std::string_view file_name) {
  std::string prefix = ".";
  prefix.append(file_name).append(".tmp-");
  return prefix;
}

inline bool is_temporary_name_of(std::string_view name, std::string_view file_name) {
  const std::string prefix = temporary_name_prefix(file_name);
  if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix)) {
    return false;
  }
  for (const char c : name.substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

}  // namespace kelvarn
