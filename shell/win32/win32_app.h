#pragma once

// The running application on Windows: its windows, their web views and the message loop.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/app_builder.h"
#include "shell/asset_catalog.h"
#include "shell/bridge_router.h"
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

class Win32App final : public App {
 public:
  Win32App(BuiltApp app, std::span<const EmbeddedAsset> assets);
  Win32App(const Win32App&) = delete;
  Win32App& operator=(const Win32App&) = delete;

  Result<void> start();
  int run();

  Window* window(std::string_view label) override;

 private:
  struct Slot {
    std::unique_ptr<Win32ShellWindow> window;
    std::unique_ptr<WebViewHost> content;
    std::string url;
  };

  Result<void> create_window(const WindowConfig& config, WindowIcons icons);
  Result<void> request_environment();
  void attach_web_views(Result<ComPtr<ICoreWebView2Environment>> environment);
  // The runtime's browser process ended: new web views in a new environment, a few times.
  void restart_web_views();
  std::string start_script() const;
  void on_window_destroyed();

  BuiltApp app_;
  AssetCatalog catalog_;
  BridgeRouter router_;
  std::vector<Slot> windows_;
  int live_windows_ = 0;
  std::optional<WebView2Runtime> runtime_;
  std::filesystem::path web_view_data_;
  bool restarting_ = false;
  RestartCap browser_restarts_{kMaxBrowserRestarts};
};

}  // namespace kelvarn::win32
