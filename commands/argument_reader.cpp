/*
 * Parses a command's JSON argument object and hands out its values by key, with the full rejection
 * text on failure. read_strings does the parsing and leaves the object in Parser; read_integer and
 * read_boolean then look into that object without parsing again, so they must follow it. Each
 * parse replaces what the parser held.
 */
#include "commands/argument_reader.h"

#include <simdjson.h>

#include <charconv>
#include <optional>

namespace kelvarn {

// last refers to dom's own storage, so it may be used only while has_last is true and until the
// next parse.
struct ArgumentReader::Parser {
  simdjson::dom::parser dom;
  simdjson::dom::object last;
  bool has_last = false;
};

namespace {

// For key path and command path_exists the text begins "invalid args `path` for command
// `path_exists`: " and ends with the reason.
std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

std::string missing_key(std::string_view command, std::string_view key) {
  std::string reason = "command ";
  reason.append(command).append(" missing required key ").append(key);
  return invalid_args(key, command, reason);
}

std::string unreadable_args(std::string_view command, std::string_view reason) {
  std::string text = "invalid args for command `";
  text.append(command).append("`: ").append(reason);
  return text;
}

// The shortest text that reads back as the same double; a whole number keeps a ".0" so that it
// still reads as floating point.
std::string format_double(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Text of only digits and minus signs needs the suffix: 3.0 prints as 3 and becomes 3.0, while
  // 2.5 and 1e+30 hold another character and stay as they are.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

std::string describe(const simdjson::dom::element& value) {
  using simdjson::dom::element_type;
  // Each value_unsafe stands under the case for its own type, so the getter before it cannot have
  // failed. simdjson reports UINT64 only for integers above the int64 range.
  switch (value.type()) {
    case element_type::INT64:
      return "integer `" + std::to_string(value.get_int64().value_unsafe()) + "`";
    case element_type::UINT64:
      return "integer `" + std::to_string(value.get_uint64().value_unsafe()) + "`";
    case element_type::DOUBLE:
      return "floating point `" + format_double(value.get_double().value_unsafe()) + "`";
    case element_type::BOOL:
      return std::string("boolean `") + (value.get_bool().value_unsafe() ? "true" : "false") + "`";
    case element_type::NULL_VALUE:
      return "null";
    case element_type::ARRAY:
      return "array";
    case element_type::OBJECT:
      return "object";
    case element_type::STRING:
      return "string";
  }
  return "unknown value";
}

// The last member under the key wins, as in the page's own JSON.parse.
std::optional<simdjson::dom::element> find_member(const simdjson::dom::object& object,
                                                  std::string_view key) {
  std::optional<simdjson::dom::element> found;
  // The walk goes on to the end instead of stopping at a match: {"a":1,"a":2} gives 2 for a.
  for (const simdjson::dom::key_value_pair member : object) {
    if (member.key == key) found = member.value;
  }
  return found;
}

}  // namespace

// Both are defined here, where Parser is complete, because unique_ptr needs the full type to
// delete it.
ArgumentReader::ArgumentReader() : parser_(std::make_unique<Parser>()) {}
ArgumentReader::~ArgumentReader() = default;

Result<std::vector<std::string_view>> ArgumentReader::read_strings(
    std::string_view command, const std::string& args_json,
    std::span<const std::string_view> keys) {
  // Cleared first, so that after a failed parse read_integer and read_boolean report an error
  // instead of using the old object, whose storage the parse may have overwritten.
  parser_->has_last = false;
  simdjson::dom::element root;
  if (const auto error = parser_->dom.parse(args_json).get(root); error) {
    return make_error(unreadable_args(command, std::string("the arguments are not valid JSON: ") +
                                                   simdjson::error_message(error)));
  }
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) {
    return make_error(
        unreadable_args(command, "expected a JSON object of arguments, found " + describe(root)));
  }

  parser_->last = object;
  parser_->has_last = true;
  std::vector<std::string_view> values;
  values.reserve(keys.size());
  for (const std::string_view key : keys) {
    const std::optional<simdjson::dom::element> value = find_member(object, key);
    if (!value) return make_error(missing_key(command, key));
    std::string_view text;
    if (value->get_string().get(text) != simdjson::SUCCESS) {
      return make_error(
          invalid_args(key, command, "invalid type: " + describe(*value) + ", expected a string"));
    }
    // The view points into the parser's string buffer, not into args_json, so it ends with the
    // next parse.
    values.push_back(text);
  }
  return values;
}

Result<std::int64_t> ArgumentReader::read_integer(std::string_view command, std::string_view key) {
  if (!parser_->has_last) return make_error(unreadable_args(command, "no arguments were read"));
  const std::optional<simdjson::dom::element> value = find_member(parser_->last, key);
  if (!value) return make_error(missing_key(command, key));
  std::int64_t number = 0;
  // Nothing is rounded or converted: 80.0 is a double and fails here, as does an integer above the
  // int64 range.
  if (value->get_int64().get(number) != simdjson::SUCCESS) {
    return make_error(
        invalid_args(key, command, "invalid type: " + describe(*value) + ", expected an integer"));
  }
  return number;
}

Result<bool> ArgumentReader::read_boolean(std::string_view command, std::string_view key) {
  if (!parser_->has_last) return make_error(unreadable_args(command, "no arguments were read"));
  const std::optional<simdjson::dom::element> value = find_member(parser_->last, key);
  if (!value) return make_error(missing_key(command, key));
  bool flag = false;
  // Only true and false pass; 0, 1 and the string "true" are errors.
  if (value->get_bool().get(flag) != simdjson::SUCCESS) {
    return make_error(
        invalid_args(key, command, "invalid type: " + describe(*value) + ", expected a boolean"));
  }
  return flag;
}

}  // namespace kelvarn
