#pragma once

// Small JSON texts for replies, written without a document model.

#include <string>
#include <string_view>
#include <vector>

namespace kelvarn {

// A JSON string literal. Bytes that are not valid UTF-8 become U+FFFD, so the text always parses.
std::string json_quote(std::string_view text);

// A JSON array of items that are JSON texts already.
std::string json_array(const std::vector<std::string>& items);

}  // namespace kelvarn
