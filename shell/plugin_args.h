#pragma once

// Reads the named arguments of a plug-in operation from the call's JSON argument object.
// Error texts follow the bridge's argument errors: "invalid args `{key}` for command `{command}`:
// {reason}".

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace kelvarn {

class PluginArgs {
 public:
  // Fails when the text is not a JSON object.
  static Result<PluginArgs> parse(std::string command, std::string_view args_json);

  Result<double> number(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  Result<std::string> string(std::string_view key) const;
  // The object under key, or an empty object when the key is absent or null.
  Result<PluginArgs> optional_object(std::string_view key) const;
  // Absent or null: nullopt.
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  Result<std::optional<bool>> optional_boolean(std::string_view key) const;

 private:
  PluginArgs(std::string command, nlohmann::json object);
  const nlohmann::json* find(std::string_view key) const;
  Error invalid(std::string_view key, std::string_view reason) const;
  Error wrong_type(std::string_view key, const nlohmann::json& found,
                   std::string_view expected) const;

  std::string command_;
  nlohmann::json object_;
};

}  // namespace kelvarn
