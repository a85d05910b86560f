#include "shell/app_builder.h"

#include <exception>
#include <set>
#include <string>
#include <utility>

#include "shell/startup_error.h"

namespace kelvarn {

AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::command_handler(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Result<void> run_setup_hook(const BuiltApp& app, App& running) {
  if (!app.setup) return success();
  Result<void> setup = make_error("the setup hook failed");
  try {
    setup = app.setup(running);
  } catch (const std::exception& error) {
    setup = make_error(error.what());
  } catch (...) {
    // keeps the text set above
  }
  if (!setup) return make_error(setup_error(setup.error()));
  return success();
}

void finish_plugins(const BuiltApp& app) {
  for (const auto& plugin : app.plugins) {
    try {
      plugin->on_exit();
    } catch (...) {
      // One plug-in's failure must not keep the others from finishing their work.
    }
  }
}

// Needs an rvalue builder because success moves its members out. The checks come before those
// moves, so a failed build leaves the collected plug-ins in place.
Result<BuiltApp> AppBuilder::build(AppConfig config) && {
  std::set<std::string, std::less<>> names;
  for (const auto& plugin : plugins_) {
    // Must come first, as the next checks call through the pointer.
    if (!plugin) return make_error("a plug-in slot is empty");
    if (plugin->name().empty()) return make_error("a plug-in has no name");
    if (!names.emplace(plugin->name()).second) {
      return make_error("plug-in " + std::string(plugin->name()) + " is registered twice");
    }
  }
  std::set<std::string> labels;
  for (const WindowConfig& window : config.windows) {
    if (window.label.empty()) return make_error("a window has no label");
    if (!labels.insert(window.label).second) {
      return make_error("window label " + window.label + " is used twice");
    }
  }
  return BuiltApp{std::move(config), std::move(plugins_), std::move(command_handler_),
                  std::move(setup_)};
}

}  // namespace kelvarn
