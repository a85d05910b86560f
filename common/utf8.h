#pragma once

// UTF-8 checks for text read from files and pages: a damaged byte must not cost the rest.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvarn {

// Length of the well-formed UTF-8 sequence starting at text[pos], or 0 if none starts there
// (overlong forms, surrogates and code points above U+10FFFF are not well-formed).
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

// The text with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

}  // namespace kelvarn
