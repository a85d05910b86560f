#include "shell/gtk/gtk_app_runner.h"

#include <utility>

#include "shell/gtk/gtk_app.h"

namespace kelvarn {

Result<int> run_app(BuiltApp app, std::span<const EmbeddedAsset> assets,
                    const RunOptions& options) {
  gtk::GtkApp running(std::move(app), assets, options);
  return running.start_and_run();
}

}  // namespace kelvarn
