#pragma once

// The running application on Windows: its windows, their web views and the message loop.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/app_core.h"
#include "shell/lifecycle_limits.h"
#include "shell/restart_cap.h"
#include "shell/win32/web_view_host.h"
#include "shell/win32/webview2_runtime.h"
#include "shell/win32/win32_shell_window.h"

namespace kelvarn::win32 {

// Creates the configured windows, runs the setup hook, shows the windows and runs the message
// loop until the last window is gone; then every plug-in's on_exit runs. Returns the loop's exit
// code, or the fatal start-up message ("error while running Kelvarn: ...", "Failed to setup
// app: ..."). A failure once the loop runs (the web view refusing to start) ends the process
// with its message.
Result<int> run_app(BuiltApp app, std::span<const EmbeddedAsset> assets);

class Win32App final : public AppCore {
 public:
  Win32App(BuiltApp app, std::span<const EmbeddedAsset> assets);

 private:
  Result<void> prepare_impl() override;
  Result<std::unique_ptr<WindowBase>> create_window_impl(
      const WindowConfig& config, std::function<void()> on_destroyed) override;
  std::string page_url_impl(const std::string& page) const override;
  Result<void> load_pages_impl() override;
  void show_impl(WindowBase& window) override;
  int run_loop_impl() override;
  void quit_loop_impl() override;

  Result<void> request_environment();
  void attach_web_views(Result<ComPtr<ICoreWebView2Environment>> environment);
  // The runtime's browser process ended: new web views in a new environment, a few times.
  void restart_web_views();
  std::string start_script() const;
  static Win32ShellWindow& window_in(Slot& slot);

  std::optional<WebView2Runtime> runtime_;
  std::filesystem::path web_view_data_;
  WindowIcons icons_;
  // The web view of each window, in the windows' order; replaced when the browser restarts.
  std::vector<std::unique_ptr<WebViewHost>> contents_;
  bool restarting_ = false;
  RestartCap browser_restarts_{kMaxBrowserRestarts};
};

}  // namespace kelvarn::win32
