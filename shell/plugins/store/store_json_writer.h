#pragma once

// The text form of store contents: what the store file holds and what the page receives.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kelvarn::store {

enum class JsonLayout {
  Pretty,   // two-space indent, one member or element per line, no final line break
  Compact,  // no white space at all
};

// Object members come in byte order of their keys (the json type keeps them sorted). Whole
// numbers carry no fraction, other numbers the shortest text that reads back to the same double,
// non-finite numbers become null, and invalid UTF-8 in strings is replaced by U+FFFD.
std::string write_json(const nlohmann::json& value, JsonLayout layout);

// The same into a buffer that is cleared first; reusing one buffer spares the page faults of a
// fresh allocation on every save.
void write_json_into(std::string& out, const nlohmann::json& value, JsonLayout layout);

// Appends the quoted, escaped form of a string.
void append_json_string(std::string& out, std::string_view text);

// Appends a double: integral values within 2^53 as integers, others shortest round-trip.
void append_json_double(std::string& out, double value);

}  // namespace kelvarn::store
