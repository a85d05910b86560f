/*
 * Ties quick save to the settings service: a change to either watch key hands over both watch
 * flags together.
 */
#include "host/settings/quick_save_settings.h"

namespace kelvarn {

void apply_settings_with_quick_save(SettingsService& settings, QuickSavePlugin& quick_save) {
  for (const char* key : {"watchClipboard", "watchTextAndFiles"}) {
    settings.on_change(key, [&quick_save](const HostSettings& next) {
      return quick_save.use_watch({next.watch_clipboard, next.watch_text_and_files});
    });
  }
  (void)settings.apply_all();
  // Registered after apply_all, so the start does not apply the stored shortcut; only later
  // changes reach this applier.
  settings.on_change("quickSaveShortcut", [&quick_save](const HostSettings& next) {
    return quick_save.use_shortcut(next.quick_save_shortcut);
  });
}

}  // namespace kelvarn
