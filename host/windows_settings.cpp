/*
 * Connects the settings service to Windows features. One function adds rows that need no window;
 * the other hooks a setting to a live Win32 window.
 */
#include "host/windows_settings.h"

#include "platform/windows/run_at_login.h"
#include "shell/win32/win32_shell_window.h"

namespace kelvarn {

void add_windows_desktop_settings(SettingsService& settings) {
  settings.add_live_switch(
      LiveSwitch{"startAtLogin", [] { return runs_at_login(); },
                 [](bool on) { return set_run_at_login(on, run_at_login_command()); }});
  // The reserved edge would be an application bar, not built for Windows yet.
  settings.set_availability("reserveScreenEdge",
                            [] { return std::optional<std::string>(kNotOnWindowsYet); });
}

void apply_windows_window_settings(SettingsService& settings, Window& window) {
  auto* win32_window = dynamic_cast<win32::Win32ShellWindow*>(&window);
  // A window of another kind gets no handler, and nothing is reported.
  if (win32_window == nullptr) return;
  // The handler keeps a raw pointer, so the window must outlive its use by the service.
  settings.on_change("keepOnTop", [win32_window](const HostSettings& next) {
    return win32_window->set_keep_on_top(next.keep_on_top);
  });
}

}  // namespace kelvarn
