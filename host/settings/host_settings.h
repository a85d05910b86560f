#pragma once

// The host's own settings: what must be known before the page loads and what the desktop acts
// on (the window's stacking, the reserved edge, notifications). Kept in settings.json in the
// application-data folder; the page reads and changes them through the "settings" plug-in.
//
// A new setting is a member here with its default, plus one row in the table of its kind below:
// reading, writing, the plug-in and the menu's description all follow the tables.

#include <array>
#include <string>
#include <string_view>

namespace kelvarn {

inline constexpr const char* kSettingsFileName = "settings.json";

struct HostSettings {
  bool keep_on_top = false;
  bool reserve_screen_edge = false;
  bool notifications = true;
  // Every new image copied in another program is saved into the active holster; text and files
  // too when the second switch is on.
  bool watch_clipboard = false;
  bool watch_text_and_files = false;
  // The quick-save key combination, as GTK writes accelerators.
  std::string quick_save_shortcut = "<Control><Alt>v";
  // The key combination that shows and hides the panel; empty: none.
  std::string show_panel_shortcut;

  bool operator==(const HostSettings&) const = default;
};

// One stored setting: its key in the file and in the page, and the member that holds it.
template <class T>
struct SettingField {
  std::string_view key;
  T HostSettings::*member;
};

inline constexpr std::array<SettingField<bool>, 5> kSwitchSettings{{
    {"keepOnTop", &HostSettings::keep_on_top},
    {"reserveScreenEdge", &HostSettings::reserve_screen_edge},
    {"notifications", &HostSettings::notifications},
    {"watchClipboard", &HostSettings::watch_clipboard},
    {"watchTextAndFiles", &HostSettings::watch_text_and_files},
}};

// Settings held as text.
inline constexpr std::array<SettingField<std::string>, 2> kTextSettings{{
    {"quickSaveShortcut", &HostSettings::quick_save_shortcut},
    {"showPanelShortcut", &HostSettings::show_panel_shortcut},
}};

// The global shortcuts, each under the name the menu gives it: no two may be one combination.
struct ShortcutSetting {
  SettingField<std::string> field;
  std::string_view name;
};

inline constexpr std::array<ShortcutSetting, 2> kShortcutSettings{{
    {kTextSettings[0], "Quick save"},
    {kTextSettings[1], "Show and hide"},
}};

}  // namespace kelvarn
