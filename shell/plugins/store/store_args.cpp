/*
 * Turns the JSON argument text of a store call into checked C++ values. The text is parsed once
 * into an object, and each reader then picks its own member from that object, so the readers share
 * no state and can run in any order. Required members go through one lookup whose error is passed
 * on unchanged, while the load options may be absent. Failures come back as error results with a
 * message.
 */
#include "shell/plugins/store/store_args.h"

#include <cmath>
#include <limits>

#include "shell/plugins/store/store_json_reader.h"

namespace kelvarn::store {
namespace {

using Json = nlohmann::json;

// The pointer leads into args, so args must outlive it.
Result<const Json*> member(const Json& args, const char* name) {
  const auto found = args.find(name);
  if (found == args.end()) return make_error(std::string("Missing argument: ") + name);
  return &*found;
}

Result<std::optional<unsigned>> auto_save_arg(const Json& value) {
  if (value.is_boolean()) {
    return value.get<bool>() ? std::optional<unsigned>(kDefaultAutoSaveMs) : std::nullopt;
  }
  if (!value.is_number()) return make_error("autoSave must be a boolean or a number");
  const double ms = value.get<double>();
  // Written as a negated range so that NaN, which fails both comparisons, is refused before the
  // cast. The cast drops fractions: 250.7 gives 250.
  if (!(ms >= 0 && ms <= kMaxAutoSaveMs)) {
    return make_error("autoSave must be a delay from 0 to 86400000 milliseconds");
  }
  return std::optional<unsigned>(static_cast<unsigned>(ms));
}

}  // namespace

Result<Json> parse_args(std::string_view args_json) {
  auto parsed = parse_json_text(args_json);
  // Text nested deeper than kMaxJsonDepth ends here too, under the same message.
  if (!parsed) return make_error("The arguments are not valid JSON");
  if (!parsed->is_object()) return make_error("The arguments must be a JSON object");
  return std::move(*parsed);
}

Result<std::uint32_t> rid_arg(const Json& args) {
  auto rid = member(args, "rid");
  if (!rid) return Error{rid.error()};
  const Json& value = **rid;
  // A signed integer passes if it is not negative; 3.0 is stored as a float and is refused.
  if (!value.is_number_unsigned() &&
      !(value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
    return make_error("rid must be a resource id (a whole number)");
  }
  const auto number = value.get<std::uint64_t>();
  // Without this check the cast would wrap: 4294967296 would become id 0 and could reach another
  // store.
  if (number > std::numeric_limits<std::uint32_t>::max()) {
    return make_error("No store is open with resource id " + std::to_string(number));
  }
  return static_cast<std::uint32_t>(number);
}

Result<std::string> key_arg(const Json& args) {
  auto key = member(args, "key");
  if (!key) return Error{key.error()};
  if (!(*key)->is_string()) return make_error("key must be a string");
  return (*key)->get<std::string>();
}

Result<Json> value_arg(const Json& args) {
  auto value = member(args, "value");
  if (!value) return Error{value.error()};
  // A null value is accepted; only an absent member is an error.
  return **value;
}

Result<LoadOptions> load_options_arg(const Json& args) {
  LoadOptions options;
  const auto found = args.find("options");
  if (found == args.end() || found->is_null()) return options;
  if (!found->is_object()) return make_error("options must be an object");

  if (const auto defaults = found->find("defaults"); defaults != found->end()) {
    if (!defaults->is_object() && !defaults->is_null()) {
      return make_error("defaults must be an object");
    }
    if (defaults->is_object()) options.defaults = *defaults;
  }
  // Unlike options and defaults, a null autoSave is refused.
  if (const auto auto_save = found->find("autoSave"); auto_save != found->end()) {
    auto delay = auto_save_arg(*auto_save);
    if (!delay) return Error{delay.error()};
    options.auto_save_ms = *delay;
  }
  return options;
}

Result<std::filesystem::path> store_path_arg(const Json& args) {
  auto path = member(args, "path");
  if (!path) return Error{path.error()};
  if (!(*path)->is_string()) return make_error("path must be a string");
  const auto& text = (*path)->get_ref<const std::string&>();
  if (text.empty()) return make_error("The store path is empty");
  if (text.find('\0') != std::string::npos) return make_error("The store path contains a NUL");

  const std::filesystem::path relative(text);
  // On Windows "\\x" and "C:x" are not absolute, yet a join would take them out of the folder.
  if (relative.is_absolute() || relative.has_root_path() || text.front() == '/') {
    return make_error("The store path must be relative to the application data folder: " + text);
  }
  // Must run before normalising, which would fold "a/../b" into "b" and hide the "..".
  for (const auto& part : relative) {
    if (part == "..") return make_error("The store path must not contain \"..\": " + text);
  }
  const std::filesystem::path normal = relative.lexically_normal();
  // "sub/" has no filename part, whereas "./" normalises to ".", which counts as one and needs its
  // own test.
  if (!normal.has_filename() || normal == ".") {
    return make_error("The store path names no file: " + text);
  }
  return normal;
}

}  // namespace kelvarn::store
