#pragma once

// settings.json: one JSON object, a member per setting. Members the program does not know are
// kept as they are, so that a newer version's settings survive a start of an older one.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "host/settings/host_settings.h"

namespace kelvarn {

// The file's settings together with the members that no setting of this program reads.
struct SettingsDocument {
  HostSettings settings;
  nlohmann::json unknown = nlohmann::json::object();
};

// Fails on anything but a JSON object whose known members have their setting's type (a switch
// is true or false; a text is a string). Absent members keep their defaults.
Result<SettingsDocument> parse_settings(std::string_view text);

// Pretty-printed, the known members first, then the others.
std::string format_settings(const SettingsDocument& document);

// What the program starts with: the file's settings, or the defaults when there is no file. A
// file that cannot be used is kept aside as "settings.json.corrupt-<time>" first (if that fails
// too, the defaults are used and the next save is not made, so the file is never lost).
struct LoadedSettings {
  SettingsDocument document;
  // False when a damaged file could not be kept aside: then nothing may replace it.
  bool writable = true;
  // Empty, or why the file was not used.
  std::string problem;
};
LoadedSettings load_settings(const std::filesystem::path& file);

// Replaces the file atomically, owner read/write only.
Result<void> save_settings(const std::filesystem::path& file, const SettingsDocument& document);

}  // namespace kelvarn
