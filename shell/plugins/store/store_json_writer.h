#pragma once

// The text form of store contents: what the store file holds and what the page receives.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "shell/plugins/store/store_json_output.h"

namespace kelvarn::store {

enum class JsonLayout {
  Pretty,   // two-space indent, one member or element per line, no final line break
  Compact,  // no white space at all
};

// Object members come in byte order of their keys (the json type keeps them sorted). Whole
// numbers carry no fraction, other numbers the shortest text that reads back to the same double,
// non-finite numbers become null, and invalid UTF-8 in strings is replaced by U+FFFD.
std::string write_json(const nlohmann::json& value, JsonLayout layout);

// The same written from the start of `room`, which grows as needed and keeps its size; the text
// is the returned prefix of it. Reusing one room spares the allocation and page faults of a fresh
// buffer on every save.
std::string_view write_json_into(std::string& room, const nlohmann::json& value, JsonLayout layout);

// The same handed to `sink` in pieces of about `piece_size` bytes as it is written, with `room` as
// the space for one piece; the pieces joined are exactly the text above.
void write_json_in_pieces(std::string& room, const nlohmann::json& value, JsonLayout layout,
                          JsonSink sink, std::size_t piece_size);

}  // namespace kelvarn::store
