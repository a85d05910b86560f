#pragma once

// The arguments of store operations, read from the page's JSON argument object. Each reader
// gives a clear refusal text for a missing or mistyped member.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn::store {

struct LoadOptions {
  nlohmann::json defaults = nlohmann::json::object();
  // Delay of the automatic save after a change; none: the store saves only when asked.
  std::optional<unsigned> auto_save_ms;
};

// Automatic saving asked for with `true` waits this long after the last change.
inline constexpr unsigned kDefaultAutoSaveMs = 100;
// Longer delays are refused: a save put off for days would as good as never happen.
inline constexpr double kMaxAutoSaveMs = 24.0 * 60 * 60 * 1000;

// The argument object; anything else is refused.
Result<nlohmann::json> parse_args(std::string_view args_json);

Result<std::uint32_t> rid_arg(const nlohmann::json& args);
Result<std::string> key_arg(const nlohmann::json& args);
Result<nlohmann::json> value_arg(const nlohmann::json& args);
Result<LoadOptions> load_options_arg(const nlohmann::json& args);

// The store's file name relative to the application-data folder, lexically normalised. Absolute
// paths, ".." components and names of no file are refused.
Result<std::filesystem::path> store_path_arg(const nlohmann::json& args);

}  // namespace kelvarn::store
