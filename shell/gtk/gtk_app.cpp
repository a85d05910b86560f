#include "shell/gtk/gtk_app.h"

#include <gtk/gtk.h>

#include <utility>

#include "shell/bridge_script.h"
#include "shell/gtk/asset_scheme.h"
#include "shell/gtk/content_filter.h"
#include "shell/gtk/web_view_factory.h"
#include "shell/gtk/window_icon.h"
#include "shell/local_origin.h"

namespace kelvarn::gtk {

GtkApp::GtkApp(BuiltApp app, std::span<const EmbeddedAsset> assets, RunOptions options)
    : AppCore(std::move(app), assets), options_(options) {}

GtkApp::~GtkApp() {
  // The windows go before their bridges and the web context.
  destroy_windows();
}

GtkShellWindow& GtkApp::window_in(Slot& slot) {
  return static_cast<GtkShellWindow&>(*slot.window);
}

Result<void> GtkApp::prepare_impl() {
  // The page keeps its data through the store plug-in; the web view itself writes nothing to
  // disk (no cache or storage folders beside the program's own).
  context_.reset(webkit_web_context_new_ephemeral());
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context_.get(), catalog());
  if (options_.automation) {
    automation_ = std::make_unique<AutomationHost>(
        context_.get(), built().config.identity.product_name, built().config.identity.version,
        [this] { return automation_view(); });
  }
  icon_ = pixbuf_from_rgba(built().config.window_icon);
  return success();
}

Result<std::unique_ptr<WindowBase>> GtkApp::create_window_impl(const WindowConfig& config,
                                                               std::function<void()> on_destroyed) {
  auto bridge = std::make_unique<ScriptBridge>(
      [this](Invocation invocation, bool local_page) { route(std::move(invocation), local_page); });
  const WebViewOptions options{context_.get(), start_scripts(bridge_script()), options_.automation};
  WebKitWebView* view = create_web_view(options, *bridge);
  auto window =
      std::make_unique<GtkShellWindow>(config, view, icon_.get(), std::move(on_destroyed));
  if (!window->gtk_window()) return make_error("window " + config.label + " was not created");
  bridge->set_target(view, window.get());
  bridges_.push_back(std::move(bridge));
  return std::unique_ptr<WindowBase>(std::move(window));
}

std::string GtkApp::page_url_impl(const std::string& page) const {
  return local_page_url(page);
}

// Compiling the filter runs the main loop, and with --automation a WebDriver session may be
// started meanwhile and ask for the main view at once: every view must exist by then, so the
// filter is compiled after the windows and put in place before any page loads.
Result<void> GtkApp::block_remote_content() {
  Result<FilterPtr> filter = compile_local_only_filter();
  if (!filter) return make_error(filter.error());
  filter_ = std::move(filter).value();
  for (Slot& slot : slots()) {
    webkit_user_content_manager_add_filter(
        webkit_web_view_get_user_content_manager(window_in(slot).web_view()), filter_.get());
  }
  return success();
}

Result<void> GtkApp::load_pages_impl() {
  if (const Result<void> blocked = block_remote_content(); !blocked) return blocked;
  // No call reaches the host before the main loop does.
  for (Slot& slot : slots()) webkit_web_view_load_uri(window_in(slot).web_view(), slot.url.c_str());
  return success();
}

void GtkApp::show_impl(WindowBase& window) {
  static_cast<GtkShellWindow&>(window).show();
}

int GtkApp::run_loop_impl() {
  // Kept to the end: a second signal while the plug-ins write their files must not cut that
  // short.
  stop_signals_ = std::make_unique<StopSignals>([this] { close_all_windows(); });
  session_end_ =
      std::make_unique<SessionEnd>(built().config.identity.identifier,
                                   SessionEnd::take_startup_id(), [this] { close_all_windows(); });
  gtk_main();
  return 0;
}

void GtkApp::quit_loop_impl() {
  gtk_main_quit();
}

void GtkApp::plugins_finished_impl() {
  if (session_end_) session_end_->finished();
}

WebKitWebView* GtkApp::automation_view() {
  for (Slot& slot : slots()) {
    if (window_in(slot).web_view()) return window_in(slot).web_view();
  }
  return nullptr;
}

}  // namespace kelvarn::gtk
