#pragma once

// The quoted form of a string in store files and replies.

#include <string_view>

#include "shell/plugins/store/store_json_output.h"

namespace kelvarn::store {

// Escapes the quotation mark, the backslash and control characters (the short escapes where JSON
// has one, "\u00xx" otherwise); other bytes are written as they are, except that a byte that
// starts no well-formed UTF-8 sequence becomes U+FFFD.
void write_json_string(JsonOutput& out, std::string_view text);

}  // namespace kelvarn::store
