#pragma once

// The host's settings while the program runs: the record, the file it is kept in, and what
// puts each setting in force. A change is put in force first and then written down, so the
// file never holds a setting that could not be applied.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "host/settings/host_settings.h"
#include "host/settings/settings_file.h"

namespace kelvarn {

// Puts the record's value of one setting in force (on the window, the desktop, ...).
using SettingApplier = std::function<Result<void>(const HostSettings&)>;

// A switch whose real state lives outside settings.json (the autostart entry): read every time
// the page asks, so a change made elsewhere shows.
struct LiveSwitch {
  std::string key;
  std::function<Result<bool>()> read;
  std::function<Result<void>(bool)> write;
};

// Why a setting cannot be used in this session, or nullopt when it can.
using AvailabilityCheck = std::function<std::optional<std::string>()>;

class SettingsService {
 public:
  SettingsService(std::filesystem::path file, LoadedSettings loaded);

  // settings.json in the application-data folder (or the current folder if that is unknown).
  static SettingsService open_default();

  const HostSettings& current() const { return document_.settings; }
  // Why the file was not used at start, or empty.
  const std::string& load_problem() const { return load_problem_; }

  void on_change(std::string key, SettingApplier apply);
  void add_live_switch(LiveSwitch live);
  void set_availability(std::string key, AvailabilityCheck check);

  // Runs every applier once with the loaded record; failures are returned joined, the rest
  // still applied.
  Result<void> apply_all();

  // Changes one setting by its key: a stored one (its type checked), or a live switch.
  Result<void> change(std::string_view key, const nlohmann::json& value);

  // {"values": {key: value, ...}, "unavailable": {key: reason, ...}} for the page. A live switch
  // that cannot be read shows as false with its reason under "unavailable".
  nlohmann::json describe() const;

 private:
  Result<void> change_stored(std::string_view key, const nlohmann::json& value);
  std::optional<std::string> unavailable_reason(std::string_view key) const;
  Result<void> save();

  std::filesystem::path file_;
  SettingsDocument document_;
  bool writable_ = true;
  std::string load_problem_;
  std::multimap<std::string, SettingApplier, std::less<>> appliers_;
  std::vector<LiveSwitch> live_switches_;
  std::map<std::string, AvailabilityCheck, std::less<>> availability_;
};

}  // namespace kelvarn
