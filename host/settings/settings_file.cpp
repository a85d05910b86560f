#include "host/settings/settings_file.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "common/atomic_file.h"
#include "host/settings/setting_types.h"
#include "shell/plugins/store/store_backup.h"
#include "shell/plugins/store/store_json_reader.h"

namespace kelvarn {
namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

// Moves the table's members out of the object into the record; the object keeps the rest.
template <class Table>
Result<void> take_fields(const Table& table, nlohmann::json& object, HostSettings& settings) {
  for (const auto& field : table) {
    using Value = std::remove_reference_t<decltype(settings.*field.member)>;
    const auto found = object.find(field.key);
    if (found == object.end()) continue;
    // One member of the wrong type fails the whole parse: {"keepOnTop": 1} is refused, not read as
    // true.
    if (!json_holds_setting<Value>(*found)) {
      return make_error("the setting \"" + std::string(field.key) + "\" is not " +
                        std::string(setting_type_name<Value>()));
    }
    settings.*field.member = found->template get<Value>();
    object.erase(found);
  }
  return success();
}

template <class Table>
void put_fields(const Table& table, const HostSettings& settings, nlohmann::ordered_json& out) {
  for (const auto& field : table) out[std::string(field.key)] = settings.*field.member;
}

Result<std::string> read_small_file(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error)
    return make_error(error.message() + " (os error " + std::to_string(error.value()) + ")");
  // Checked before the file is opened, so an oversized one is not pulled into memory. Exactly
  // 1048576 bytes still passes.
  if (size > kMaxFileBytes) return make_error("the file is too large to be a settings file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return make_error(std::string(std::strerror(errno)));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return make_error("the file could not be read");
  return text;
}

}  // namespace

Result<SettingsDocument> parse_settings(std::string_view text) {
  // Bounded as the store's files are: members kept unread are copied and written back
  // recursively, and a deep enough nesting would exhaust the stack then.
  if (store::nests_deeper_than(text, store::kMaxJsonDepth)) {
    return make_error("the file nests deeper than " + std::to_string(store::kMaxJsonDepth) +
                      " levels");
  }
  std::optional<nlohmann::json> parsed = store::parse_json_text(text);
  if (!parsed) return make_error("the file is not JSON");
  nlohmann::json object = std::move(*parsed);
  if (!object.is_object()) return make_error("the file does not hold a JSON object");
  SettingsDocument document;
  if (auto taken = take_fields(kSwitchSettings, object, document.settings); !taken) {
    return make_error(taken.error());
  }
  if (auto taken = take_fields(kTextSettings, object, document.settings); !taken) {
    return make_error(taken.error());
  }
  document.unknown = std::move(object);
  return document;
}

std::string format_settings(const SettingsDocument& document) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  put_fields(kSwitchSettings, document.settings, out);
  put_fields(kTextSettings, document.settings, out);
  for (const auto& [key, value] : document.unknown.items()) {
    if (!out.contains(key)) out[key] = value;
  }
  // Never throws for a text that is not UTF-8: such a text is written with replacement characters.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

LoadedSettings load_settings(const std::filesystem::path& file) {
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link does not count as a missing file:
  // reading it fails and it goes through the damaged-file path below.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return {};
  Result<std::string> text = read_small_file(file);
  Result<SettingsDocument> parsed =
      text ? parse_settings(*text) : Result<SettingsDocument>(make_error(text.error()));
  if (parsed) return LoadedSettings{std::move(parsed).value(), true, {}};
  LoadedSettings loaded;
  loaded.problem = parsed.error();
  // The store's own way of keeping a damaged file: the same names, owner-only, the newest few.
  if (auto kept = store::keep_damaged_file(file); !kept) {
    loaded.writable = false;
    loaded.problem += "; " + kept.error();
  }
  return loaded;
}

Result<void> save_settings(const std::filesystem::path& file, const SettingsDocument& document) {
  std::string text;
  try {
    text = format_settings(document);
  } catch (const std::exception& error) {
    return make_error(std::string("the settings could not be written out: ") + error.what());
  }
  return write_file_atomically(file, text);
}

}  // namespace kelvarn
