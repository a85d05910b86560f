#pragma once

// Runs a built application on GTK and WebKit. Free of toolkit headers so the program's entry
// can include it.

#include <span>

#include "common/result.h"
#include "shell/app_builder.h"
#include "shell/asset_catalog.h"
#include "shell/run_options.h"

namespace kelvarn {

// Creates the configured windows, runs the setup hook, shows the windows and runs the main
// loop until the last window is gone; then every plug-in's on_exit runs. Returns the loop's exit
// code, or the fatal start-up message ("Failed to setup app: ...").
Result<int> run_app(BuiltApp app, std::span<const EmbeddedAsset> assets, const RunOptions& options);

}  // namespace kelvarn
