#pragma once

// The running application on GTK and WebKit: the web context, and each window's web view and
// bridge. A signal asking the program to stop, and the end of the desktop session, close every
// window as a close from the window would.

#include <webkit2/webkit2.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shell/app_core.h"
#include "shell/gtk/automation.h"
#include "shell/gtk/content_filter.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/gtk_shell_window.h"
#include "shell/gtk/script_bridge.h"
#include "shell/gtk/session_end.h"
#include "shell/gtk/stop_signals.h"
#include "shell/run_options.h"

namespace kelvarn::gtk {

class GtkApp final : public AppCore {
 public:
  GtkApp(BuiltApp app, std::span<const EmbeddedAsset> assets, RunOptions options);
  ~GtkApp() override;

 private:
  Result<void> prepare_impl() override;
  Result<std::unique_ptr<WindowBase>> create_window_impl(
      const WindowConfig& config, std::function<void()> on_destroyed) override;
  std::string page_url_impl(const std::string& page) const override;
  Result<void> load_pages_impl() override;
  void show_impl(WindowBase& window) override;
  int run_loop_impl() override;
  void quit_loop_impl() override;
  void plugins_finished_impl() override;

  Result<void> block_remote_content();
  WebKitWebView* automation_view();
  GtkShellWindow& window_in(Slot& slot);

  RunOptions options_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<GdkPixbuf> icon_;
  FilterPtr filter_;
  std::unique_ptr<AutomationHost> automation_;
  // One per window; each outlives its window's content manager.
  std::vector<std::unique_ptr<ScriptBridge>> bridges_;
  std::unique_ptr<StopSignals> stop_signals_;
  std::unique_ptr<SessionEnd> session_end_;
};

}  // namespace kelvarn::gtk
