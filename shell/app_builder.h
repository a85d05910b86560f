#pragma once

// Collects the plug-ins, the command handler and the setup hook, then checks them together
// with the configuration record before the toolkit runs anything.

#include <functional>
#include <memory>
#include <vector>

#include "common/result.h"
#include "shell/app.h"
#include "shell/config.h"
#include "shell/invocation.h"
#include "shell/plugin.h"

namespace kelvarn {

// Returns false, without touching the invocation, when the name is not one of its commands.
using CommandHandler = std::function<bool(Invocation&)>;
using SetupHook = std::function<Result<void>(App&)>;

struct BuiltApp {
  AppConfig config;
  std::vector<std::unique_ptr<Plugin>> plugins;  // in registration order
  CommandHandler command_handler;
  SetupHook setup;
};

// Runs the setup hook of a built application, if it has one; the error, or an exception the hook
// let out, comes back with "Failed to setup app: " in front, the fatal start-up message.
Result<void> run_setup_hook(const BuiltApp& app, App& running);

// Every plug-in's exit work, in registration order; one plug-in's failure stops none of the
// others.
void finish_plugins(const BuiltApp& app);

class AppBuilder {
 public:
  AppBuilder& plugin(std::unique_ptr<Plugin> plugin);
  AppBuilder& command_handler(CommandHandler handler);
  AppBuilder& setup(SetupHook hook);

  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

  // Fails on a missing or twice-registered plug-in name, or on windows sharing a label.
  Result<BuiltApp> build(AppConfig config) &&;

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler command_handler_;
  SetupHook setup_;
};

}  // namespace kelvarn
