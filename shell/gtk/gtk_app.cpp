#include "shell/gtk/gtk_app.h"

#include <gtk/gtk.h>

#include <utility>

#include "shell/bridge_script.h"
#include "shell/gtk/asset_scheme.h"
#include "shell/gtk/content_filter.h"
#include "shell/gtk/web_view_factory.h"
#include "shell/gtk/window_icon.h"
#include "shell/local_origin.h"
#include "shell/startup_error.h"

namespace kelvarn::gtk {

GtkApp::GtkApp(BuiltApp app, std::span<const EmbeddedAsset> assets, RunOptions options)
    : app_(std::move(app)),
      options_(options),
      catalog_(assets),
      router_(app_.config.access_list, app_.plugins, app_.command_handler) {}

Result<void> GtkApp::prepare_context() {
  // The page keeps its data through the store plug-in; the web view itself writes nothing to
  // disk (no cache or storage folders beside the program's own).
  context_.reset(webkit_web_context_new_ephemeral());
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context_.get(), catalog_);
  if (options_.automation) {
    automation_ = std::make_unique<AutomationHost>(
        context_.get(), app_.config.identity.product_name, app_.config.identity.version,
        [this] { return automation_view(); });
  }
  return success();
}

// Compiling the filter runs the main loop, and with --automation a WebDriver session may be
// started meanwhile and ask for the main view at once: every view must exist by then, so the
// filter is compiled after the windows and put in place before any page loads.
Result<void> GtkApp::block_remote_content() {
  Result<FilterPtr> filter = compile_local_only_filter();
  if (!filter) return make_error(filter.error());
  filter_ = std::move(filter).value();
  for (Slot& slot : windows_) {
    webkit_user_content_manager_add_filter(
        webkit_web_view_get_user_content_manager(slot.window->web_view()), filter_.get());
  }
  return success();
}

std::vector<std::string> GtkApp::start_scripts() const {
  std::vector<std::string> scripts{bridge_script()};
  for (const auto& plugin : app_.plugins) scripts.push_back(plugin->init_script());
  return scripts;
}

Result<void> GtkApp::create_window(const WindowConfig& config, GdkPixbuf* icon) {
  Slot slot;
  slot.show = config.visible;
  slot.bridge = std::make_unique<ScriptBridge>([this](Invocation invocation, bool local_page) {
    router_.route(std::move(invocation), local_page);
  });
  const WebViewOptions options{context_.get(), start_scripts(), options_.automation};
  WebKitWebView* view = create_web_view(options, *slot.bridge);
  slot.window =
      std::make_unique<GtkShellWindow>(config, view, icon, [this] { on_window_destroyed(); });
  if (!slot.window->gtk_window()) return make_error("window " + config.label + " was not created");
  slot.bridge->set_target(view, slot.window.get());
  ++live_windows_;
  slot.url = local_page_url(config.url);
  windows_.push_back(std::move(slot));
  return success();
}

Result<void> GtkApp::start() {
  const std::string& product = app_.config.identity.product_name;
  if (const Result<void> ready = prepare_context(); !ready) {
    return make_error(running_error(product, ready.error()));
  }
  GObjectPtr<GdkPixbuf> icon = pixbuf_from_rgba(app_.config.window_icon);
  for (const WindowConfig& config : app_.config.windows) {
    if (!config.create) continue;
    if (const Result<void> created = create_window(config, icon.get()); !created) {
      return make_error(setup_error(created.error()));
    }
  }
  if (const Result<void> blocked = block_remote_content(); !blocked) {
    return make_error(running_error(product, blocked.error()));
  }
  // Loading starts now so the pages come up while the setup hook runs; no call reaches the host
  // before the main loop does.
  for (Slot& slot : windows_) webkit_web_view_load_uri(slot.window->web_view(), slot.url.c_str());
  if (const Result<void> setup = run_setup_hook(app_, *this); !setup) return setup;
  for (Slot& slot : windows_) {
    if (slot.show) slot.window->show();
  }
  return success();
}

int GtkApp::run() {
  if (live_windows_ > 0) {
    // Kept to the end: a second signal while the plug-ins write their files must not cut that
    // short.
    stop_signals_ = std::make_unique<StopSignals>([this] { close_all_windows(); });
    session_end_ =
        std::make_unique<SessionEnd>(app_.config.identity.identifier, SessionEnd::take_startup_id(),
                                     [this] { close_all_windows(); });
    looping_ = true;
    gtk_main();
    looping_ = false;
  }
  finish_plugins(app_);
  if (session_end_) session_end_->finished();
  return 0;
}

Window* GtkApp::window(std::string_view label) {
  for (Slot& slot : windows_) {
    if (slot.window->label() == label && slot.window->gtk_window()) return slot.window.get();
  }
  return nullptr;
}

WebKitWebView* GtkApp::automation_view() {
  for (Slot& slot : windows_) {
    if (slot.window->web_view()) return slot.window->web_view();
  }
  return nullptr;
}

void GtkApp::close_all_windows() {
  // A window already closing ignores the request; the last one gone ends the loop.
  for (Slot& slot : windows_) (void)slot.window->close();
}

void GtkApp::on_window_destroyed() {
  if (--live_windows_ == 0 && looping_) gtk_main_quit();
}

}  // namespace kelvarn::gtk
