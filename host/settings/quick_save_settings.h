#pragma once

// The settings quick save follows, the same on every system.

#include "host/settings/settings_service.h"
#include "quicksave/quick_save_plugin.h"

namespace kelvarn {

// Puts every setting in force, the clipboard watch through quick save, which follows the watch's
// settings from then on; a new shortcut from the menu is taken before it is kept. The shortcut
// in force at the start is the one quick save was attached with. A setting that cannot be put
// in force is left as it is; the rest still are.
void apply_settings_with_quick_save(SettingsService& settings, QuickSavePlugin& quick_save);

}  // namespace kelvarn
