#pragma once

// Reading JSON that may be hostile: damaged, huge or nested deep enough to exhaust the stack.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace kelvarn::store {

// Deeper nesting than this is refused: the writer and the json type's own functions recurse.
inline constexpr std::size_t kMaxJsonDepth = 512;
// A store file past this size is not loaded into memory (it is kept, see StoreFileContent).
inline constexpr std::uintmax_t kMaxStoreFileBytes = 256u << 20;

// The value, or nothing if the text is not one well-formed JSON value (invalid UTF-8 included)
// or nests deeper than max_depth.
std::optional<nlohmann::json> parse_json_text(std::string_view text,
                                              std::size_t max_depth = kMaxJsonDepth);

// Whether brackets outside strings nest deeper than max_depth.
bool nests_deeper_than(std::string_view text, std::size_t max_depth);

struct StoreFileContent {
  nlohmann::json object = nlohmann::json::object();
  // The file exists and holds something that was not read whole: it must be kept aside before
  // a save replaces it.
  bool keep_aside = false;
};

// Reads a store file. A missing or empty file gives an empty object. A file that cannot be read,
// is too large, is not a JSON object or needed repair of invalid UTF-8 gives what could be
// recovered (an empty object, or the repaired object) and keep_aside.
StoreFileContent read_store_file(const std::filesystem::path& file);

}  // namespace kelvarn::store
