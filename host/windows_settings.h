#pragma once

// The host's settings on Windows: keep on top on the Win32 window, start at login through the
// user's Run key, and the row of the one feature the Windows program does not have yet (the
// reserved screen edge), which says so. Quick save's rows are put in force as on Linux.

#include "host/settings/settings_service.h"
#include "shell/window.h"

namespace kelvarn {

inline constexpr const char* kNotOnWindowsYet = "Not available on Windows yet";

// Start at login as a live switch, and the row that does not apply.
void add_windows_desktop_settings(SettingsService& settings);

// Puts keep on top in force on the window now and on every change from the menu.
void apply_windows_window_settings(SettingsService& settings, Window& window);

}  // namespace kelvarn
