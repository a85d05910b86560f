#pragma once

#include <string>
#include <string_view>

namespace kelvarn {

// Full Unicode lower-casing. Bytes that are not valid UTF-8 are kept as they are.
std::string unicode_lower(std::string_view text);

}  // namespace kelvarn
