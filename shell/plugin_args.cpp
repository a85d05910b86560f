/*
 * Wraps a JSON argument object together with its command name and hands out typed values or error
 * texts. After parse() has accepted the text, a getter looks its key up, checks the JSON type and
 * copies the value out. The required getters fail on an absent key and treat null as a wrong type,
 * while the optional ones take both as not given. Bad arguments are reported through Result, with
 * the command name in the text.
 */
#include "shell/plugin_args.h"

#include <cmath>
#include <utility>

namespace kelvarn {

namespace {

// Numbers and booleans are shown with their value; strings, arrays and objects are named by kind
// only, so their content, however long, stays out of the error text.
std::string describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

}  // namespace

PluginArgs::PluginArgs(std::string command, nlohmann::json object)
    : command_(std::move(command)), object_(std::move(object)) {}

Result<PluginArgs> PluginArgs::parse(std::string command, std::string_view args_json) {
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value, which the next check catches.
  nlohmann::json object = nlohmann::json::parse(args_json, nullptr, false);
  if (object.is_discarded() || !object.is_object()) {
    return make_error("invalid args for command `" + command + "`: expected a JSON object");
  }
  return PluginArgs(std::move(command), std::move(object));
}

// The pointer leads into object_ and is valid only while this PluginArgs lives unchanged, so the
// getters return copies.
const nlohmann::json* PluginArgs::find(std::string_view key) const {
  const auto found = object_.find(key);
  return found == object_.end() ? nullptr : &*found;
}

Error PluginArgs::invalid(std::string_view key, std::string_view reason) const {
  return make_error("invalid args `" + std::string(key) + "` for command `" + command_ +
                    "`: " + std::string(reason));
}

Error PluginArgs::wrong_type(std::string_view key, const nlohmann::json& found,
                             std::string_view expected) const {
  return invalid(key, "invalid type: " + describe(found) + ", expected " + std::string(expected));
}

Result<double> PluginArgs::number(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (!value) {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  }
  if (!value->is_number()) return wrong_type(key, *value, "a number");
  // Integers are accepted too and become doubles, so those beyond 2^53 may lose precision.
  const double number = value->get<double>();
  if (!std::isfinite(number)) return invalid(key, "the number is not finite");
  return number;
}

Result<std::string> PluginArgs::string(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (!value) {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  }
  if (!value->is_string()) return wrong_type(key, *value, "a string");
  return value->get<std::string>();
}

Result<bool> PluginArgs::boolean(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (!value) {
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  }
  if (!value->is_boolean()) return wrong_type(key, *value, "a boolean");
  return value->get<bool>();
}

Result<PluginArgs> PluginArgs::optional_object(std::string_view key) const {
  const nlohmann::json* value = find(key);
  // The nested reader keeps the outer command name, so errors inside it name the command and the
  // inner key, but not the key of the object itself.
  if (!value || value->is_null()) return PluginArgs(command_, nlohmann::json::object());
  if (!value->is_object()) return wrong_type(key, *value, "an object");
  return PluginArgs(command_, *value);
}

// The outer Result reports a wrong type and the inner optional a missing value, so an empty string
// stays distinct from none.
Result<std::optional<std::string>> PluginArgs::optional_string(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (!value || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return wrong_type(key, *value, "a string");
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<bool>> PluginArgs::optional_boolean(std::string_view key) const {
  const nlohmann::json* value = find(key);
  if (!value || value->is_null()) return std::optional<bool>();
  if (!value->is_boolean()) return wrong_type(key, *value, "a boolean");
  return std::optional<bool>(value->get<bool>());
}

}  // namespace kelvarn
