#pragma once

#include <string>
#include <string_view>

namespace kelvarn {

// The name to write: the name as given when, lower-cased with full Unicode rules, it already ends
// with the extension (".txt", ".png"); otherwise the name followed by the extension.
std::string ensure_extension(std::string_view name, std::string_view extension);

// Full Unicode lower-casing. Bytes that are not valid UTF-8 are kept as they are.
std::string unicode_lower(std::string_view text);

}  // namespace kelvarn
