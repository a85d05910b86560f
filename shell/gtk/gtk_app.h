#pragma once

// The running application: web context, windows and their bridges.

#include <webkit2/webkit2.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/app_builder.h"
#include "shell/asset_catalog.h"
#include "shell/bridge_router.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/content_filter.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/gtk_shell_window.h"
#include "shell/gtk/script_bridge.h"
#include "shell/gtk/session_end.h"
#include "shell/gtk/stop_signals.h"
#include "shell/run_options.h"

namespace kelvarn::gtk {

class GtkApp final : public App {
 public:
  GtkApp(BuiltApp app, std::span<const EmbeddedAsset> assets, RunOptions options);
  GtkApp(const GtkApp&) = delete;
  GtkApp& operator=(const GtkApp&) = delete;

  // Everything up to the first show; the texts of failures are fatal start-up messages.
  Result<void> start();
  // The main loop, then the plug-ins' exit work. Returns the exit code. A signal asking the
  // program to stop, and the end of the desktop session, close every window as a close from the
  // window would.
  int run();

  Window* window(std::string_view label) override;

 private:
  struct Slot {
    std::unique_ptr<ScriptBridge> bridge;  // outlives the window's content manager
    std::unique_ptr<GtkShellWindow> window;
    bool show = true;
    std::string url;  // loaded once the content filter is in place
  };

  Result<void> prepare_context();
  Result<void> block_remote_content();
  Result<void> create_window(const WindowConfig& config, GdkPixbuf* icon);
  std::vector<std::string> start_scripts() const;
  WebKitWebView* automation_view();
  void on_window_destroyed();
  void close_all_windows();

  BuiltApp app_;
  RunOptions options_;
  AssetCatalog catalog_;
  BridgeRouter router_;
  GObjectPtr<WebKitWebContext> context_;
  FilterPtr filter_;
  std::unique_ptr<AutomationHost> automation_;
  std::vector<Slot> windows_;
  std::unique_ptr<StopSignals> stop_signals_;
  std::unique_ptr<SessionEnd> session_end_;
  int live_windows_ = 0;
  bool looping_ = false;
};

}  // namespace kelvarn::gtk
