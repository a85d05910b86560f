#pragma once

// The show-and-hide shortcut kept with the host's settings, the same on every system.

#include "host/panel_key/panel_key_plugin.h"
#include "host/settings/settings_service.h"

namespace kelvarn {

// A new shortcut from the menu is taken before it is kept. The one in force at the start is
// the one the plug-in was attached with, unless it is quick save's too (a file written by hand):
// then quick save keeps the combination and this key waits for another.
void apply_settings_with_panel_key(SettingsService& settings, PanelKeyPlugin& panel_key);

// The accelerator to attach the plug-in with at the start.
std::string panel_key_at_start(const HostSettings& settings);

}  // namespace kelvarn
