#pragma once

#include <string>
#include <string_view>

#include "platform/text_case.h"

namespace kelvarn {

// The name to write: the name as given when, lower-cased with full Unicode rules, it already ends
// with the extension (".txt", ".png"); otherwise the name followed by the extension.
std::string ensure_extension(std::string_view name, std::string_view extension);

}  // namespace kelvarn
