#pragma once

// The plug-ins, the commands and the setup hook that make the program, on every system: each
// main supplies what differs (the file picker, the clipboard and desktop services behind quick
// save and paste) and gets the application its shell runs.

#include <memory>

#include "commands/dispatcher.h"
#include "common/result.h"
#include "host/panel_key/panel_key_plugin.h"
#include "host/settings/settings_service.h"
#include "quicksave/paste_plugin.h"
#include "quicksave/quick_save_plugin.h"
#include "shell/app_builder.h"
#include "shell/plugins/dialog/file_picker.h"

namespace kelvarn {

struct AppParts {
  std::unique_ptr<FilePicker> file_picker;
  SettingsService* settings = nullptr;
  std::unique_ptr<QuickSavePlugin> quick_save;
  std::unique_ptr<PanelKeyPlugin> panel_key;
  std::unique_ptr<PastePlugin> paste;
  CommandDispatcher* dispatcher = nullptr;  // must outlive the application
  SetupHook setup;
};

// The plug-ins in the order the page expects them, over the program's configuration record.
Result<BuiltApp> compose_app(AppParts parts);

}  // namespace kelvarn
