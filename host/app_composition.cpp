#include "host/app_composition.h"

#include <utility>

#include "host/app_config.h"
#include "host/settings/settings_plugin.h"
#include "shell/plugins/app/app_plugin.h"
#include "shell/plugins/dialog/dialog_plugin.h"
#include "shell/plugins/store/store_plugin.h"
#include "shell/plugins/window/window_plugin.h"

namespace kelvarn {

Result<BuiltApp> compose_app(AppParts parts) {
  CommandDispatcher* dispatcher = parts.dispatcher;
  AppBuilder builder;
  builder.plugin(std::make_unique<StorePlugin>())
      .plugin(std::make_unique<DialogPlugin>(std::move(parts.file_picker)))
      .plugin(std::make_unique<AppPlugin>(make_app_config().identity))
      .plugin(std::make_unique<WindowPlugin>())
      .plugin(std::make_unique<SettingsPlugin>(*parts.settings))
      .plugin(std::move(parts.quick_save))
      .plugin(std::move(parts.panel_key))
      .plugin(std::move(parts.paste))
      .command_handler(
          [dispatcher](Invocation& invocation) { return dispatcher->dispatch(invocation); })
      .setup(std::move(parts.setup));
  return std::move(builder).build(make_app_config());
}

}  // namespace kelvarn
