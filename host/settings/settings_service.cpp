#include "host/settings/settings_service.h"

#include <utility>

#include "host/settings/setting_types.h"
#include "host/settings/shortcut_clash.h"
#include "platform/app_data.h"

namespace kelvarn {
namespace {

// Sets the member named by key, if the table has it. nullopt: the table has no such key.
template <class Table>
std::optional<Result<void>> assign(const Table& table, std::string_view key,
                                   const nlohmann::json& value, HostSettings& settings) {
  for (const auto& field : table) {
    if (field.key != key) continue;
    using Value = std::remove_reference_t<decltype(settings.*field.member)>;
    if (!json_holds_setting<Value>(value)) {
      // The key was found, so this is a filled optional holding an error. The caller can tell it
      // from nullopt and does not go on to the next table.
      return make_error("The setting \"" + std::string(key) + "\" must be " +
                        std::string(setting_type_name<Value>()));
    }
    settings.*field.member = value.get<Value>();
    return success();
  }
  return std::nullopt;
}

template <class Table>
void describe_fields(const Table& table, const HostSettings& settings, nlohmann::json& values) {
  for (const auto& field : table) values[std::string(field.key)] = settings.*field.member;
}

}  // namespace

SettingsService::SettingsService(std::filesystem::path file, LoadedSettings loaded)
    : file_(std::move(file)),
      document_(std::move(loaded.document)),
      writable_(loaded.writable),
      load_problem_(std::move(loaded.problem)) {}

SettingsService SettingsService::open_default() {
  const Result<std::filesystem::path> folder = app_data_dir();
  std::filesystem::path file =
      folder ? *folder / kSettingsFileName : std::filesystem::path(kSettingsFileName);
  // Loaded in a statement of its own: as an argument beside std::move(file), the call could run
  // after the path had been moved away.
  LoadedSettings loaded = load_settings(file);
  return SettingsService(std::move(file), std::move(loaded));
}

void SettingsService::on_change(std::string key, SettingApplier apply) {
  // The multimap keeps earlier appliers of the same key; they run in the order they were added.
  appliers_.emplace(std::move(key), std::move(apply));
}

void SettingsService::add_live_switch(LiveSwitch live) {
  live_switches_.push_back(std::move(live));
}

void SettingsService::set_availability(std::string key, AvailabilityCheck check) {
  // Unlike appliers, a second check for the same key replaces the first.
  availability_[std::move(key)] = std::move(check);
}

Result<void> SettingsService::apply_all() {
  std::string failures;
  // Runs in key order, not registration order, so an applier must not count on one for another key
  // having run before it.
  for (const auto& [key, apply] : appliers_) {
    if (unavailable_reason(key)) continue;
    if (auto applied = apply(document_.settings); !applied) {
      if (!failures.empty()) failures += "; ";
      failures += applied.error();
    }
  }
  if (!failures.empty()) return make_error(failures);
  return success();
}

Result<void> SettingsService::change(std::string_view key, const nlohmann::json& value) {
  if (const auto reason = unavailable_reason(key)) return make_error(*reason);
  // Live switches are looked up before the tables, so one that shares its key with a stored
  // setting takes the change.
  for (const LiveSwitch& live : live_switches_) {
    if (live.key != key) continue;
    if (!value.is_boolean()) {
      return make_error("The setting \"" + std::string(key) + "\" must be true or false");
    }
    return live.write(value.get<bool>());
  }
  return change_stored(key, value);
}

Result<void> SettingsService::change_stored(std::string_view key, const nlohmann::json& value) {
  HostSettings next = document_.settings;
  std::optional<Result<void>> assigned = assign(kSwitchSettings, key, value, next);
  if (!assigned) assigned = assign(kTextSettings, key, value, next);
  if (!assigned) return make_error("There is no setting \"" + std::string(key) + "\"");
  if (!*assigned) return *assigned;
  if (const auto clash = shortcut_clash(next, key)) return make_error(*clash);
  const auto [first, last] = appliers_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    if (auto applied = it->second(next); !applied) return applied;
  }
  document_.settings = next;
  return save();
}

Result<void> SettingsService::save() {
  if (!writable_) {
    return make_error(
        "The settings are in force but not saved: the damaged settings file "
        "could not be kept aside");
  }
  if (auto saved = save_settings(file_, document_); !saved) {
    return make_error("The settings are in force but could not be saved: " + saved.error());
  }
  return success();
}

std::optional<std::string> SettingsService::unavailable_reason(std::string_view key) const {
  const auto found = availability_.find(key);
  // A key without a check, or with an empty function, counts as available; calling an empty
  // std::function would throw.
  if (found == availability_.end() || !found->second) return std::nullopt;
  return found->second();
}

nlohmann::json SettingsService::describe() const {
  nlohmann::json values = nlohmann::json::object();
  nlohmann::json unavailable = nlohmann::json::object();
  describe_fields(kSwitchSettings, document_.settings, values);
  describe_fields(kTextSettings, document_.settings, values);
  // Runs after the stored fields, so a live switch with the same key overwrites the stored value
  // in the answer.
  for (const LiveSwitch& live : live_switches_) {
    const Result<bool> state = live.read();
    values[live.key] = state ? *state : false;
    if (!state) unavailable[live.key] = state.error();
  }
  for (const auto& [key, check] : availability_) {
    // Comes last, so a check's reason replaces a live switch's read error for the same key. The
    // value itself stays listed under "values".
    if (auto reason = check ? check() : std::nullopt) unavailable[key] = *reason;
  }
  return nlohmann::json{{"values", std::move(values)}, {"unavailable", std::move(unavailable)}};
}

}  // namespace kelvarn
