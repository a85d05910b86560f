#pragma once

// The running application whatever the toolkit: its windows' slots and how many are still
// there, the router of the pages' calls, the scripts every page starts with, the start (in one
// order, with one set of failure texts) and the end (the loop ends with the last window, then
// the plug-ins finish). A backend fills in the toolkit calls through the *_impl hooks.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/app.h"
#include "shell/app_builder.h"
#include "shell/asset_catalog.h"
#include "shell/bridge_router.h"
#include "shell/window_base.h"

namespace kelvarn {

class AppCore : public App {
 public:
  AppCore(BuiltApp app, std::span<const EmbeddedAsset> assets);
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;

  // Everything up to the first show. A failure's text is the fatal start-up message: "error while
  // running <product>: ..." when the backend could not get ready, "Failed to setup app: ..." when
  // a window or the setup hook failed.
  Result<void> start();
  // The loop until the last window is gone (not run when none is left), then every plug-in's
  // exit work. Returns the loop's exit code.
  int run();
  // start, then run.
  Result<int> start_and_run();

  Window* window(std::string_view label) final;
  // Closes every window as a close from the window would; one already closing or gone is left
  // as it is, and the last one gone ends the loop.
  void close_all_windows();

 protected:
  struct Slot {
    std::unique_ptr<WindowBase> window;
    bool show = true;
    std::string url;  // the page; the backend loads it once it is ready
  };

  const BuiltApp& built() const { return app_; }
  const AssetCatalog& catalog() const { return catalog_; }
  std::vector<Slot>& slots() { return slots_; }
  int live_windows() const { return live_windows_; }
  // Hands a page's call on to its plug-in or the command handler.
  void route(Invocation invocation, bool local_page) const;
  // The bridge's own script, then the plug-ins' in their order.
  std::vector<std::string> start_scripts(std::string bridge_script) const;
  // For a backend whose toolkit objects must outlive the windows: destroys them first.
  void destroy_windows();

  // Before any window exists.
  virtual Result<void> prepare_impl() = 0;
  // A window, hidden; on_destroyed must run once the toolkit has destroyed it.
  virtual Result<std::unique_ptr<WindowBase>> create_window_impl(
      const WindowConfig& config, std::function<void()> on_destroyed) = 0;
  // The address the backend serves a page of the program at.
  virtual std::string page_url_impl(const std::string& page) const = 0;
  // Every window exists: the pages start loading (they come up while the setup hook runs).
  virtual Result<void> load_pages_impl() = 0;
  virtual void show_impl(WindowBase& window) = 0;
  // Runs the toolkit's loop until quit_loop_impl; returns the exit code.
  virtual int run_loop_impl() = 0;
  virtual void quit_loop_impl() = 0;
  // The plug-ins have done their exit work.
  virtual void plugins_finished_impl() {}

 private:
  Result<void> create_windows();
  void on_window_destroyed();

  BuiltApp app_;
  AssetCatalog catalog_;
  BridgeRouter router_;
  std::vector<Slot> slots_;
  int live_windows_ = 0;
  bool looping_ = false;
};

}  // namespace kelvarn
