#include "host/panel_key/panel_key_settings.h"

#include "host/settings/shortcut_clash.h"

namespace kelvarn {

void apply_settings_with_panel_key(SettingsService& settings, PanelKeyPlugin& panel_key) {
  settings.on_change("showPanelShortcut", [&panel_key](const HostSettings& next) {
    return panel_key.use_shortcut(next.show_panel_shortcut);
  });
}

std::string panel_key_at_start(const HostSettings& settings) {
  if (shortcut_clash(settings, "showPanelShortcut")) return {};
  return settings.show_panel_shortcut;
}

}  // namespace kelvarn
