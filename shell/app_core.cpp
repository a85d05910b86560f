#include "shell/app_core.h"

#include <utility>

#include "shell/startup_error.h"

namespace kelvarn {

AppCore::AppCore(BuiltApp app, std::span<const EmbeddedAsset> assets)
    : app_(std::move(app)),
      catalog_(assets),
      router_(app_.config.access_list, app_.plugins, app_.command_handler) {}

void AppCore::route(Invocation invocation, bool local_page) const {
  router_.route(std::move(invocation), local_page);
}

std::vector<std::string> AppCore::start_scripts(std::string bridge_script) const {
  std::vector<std::string> scripts{std::move(bridge_script)};
  for (const auto& plugin : app_.plugins) scripts.push_back(plugin->init_script());
  return scripts;
}

Result<void> AppCore::create_windows() {
  for (const WindowConfig& config : app_.config.windows) {
    if (!config.create) continue;
    Result<std::unique_ptr<WindowBase>> created =
        create_window_impl(config, [this] { on_window_destroyed(); });
    if (!created) return make_error(created.error());
    Slot slot;
    slot.window = std::move(created).value();
    slot.show = config.visible;
    slot.url = page_url_impl(config.url);
    ++live_windows_;
    slots_.push_back(std::move(slot));
  }
  return success();
}

Result<void> AppCore::start() {
  const std::string& product = app_.config.identity.product_name;
  if (const Result<void> ready = prepare_impl(); !ready) {
    return make_error(running_error(product, ready.error()));
  }
  if (const Result<void> created = create_windows(); !created) {
    return make_error(setup_error(created.error()));
  }
  if (const Result<void> loading = load_pages_impl(); !loading) {
    return make_error(running_error(product, loading.error()));
  }
  if (const Result<void> setup = run_setup_hook(app_, *this); !setup) return setup;
  for (Slot& slot : slots_) {
    if (slot.show) show_impl(*slot.window);
  }
  return success();
}

int AppCore::run() {
  int code = 0;
  if (live_windows_ > 0) {
    looping_ = true;
    code = run_loop_impl();
    looping_ = false;
  }
  finish_plugins(app_);
  plugins_finished_impl();
  return code;
}

Result<int> AppCore::start_and_run() {
  if (const Result<void> started = start(); !started) return make_error(started.error());
  return run();
}

Window* AppCore::window(std::string_view label) {
  for (Slot& slot : slots_) {
    if (slot.window->label() == label && slot.window->is_open()) {
      return slot.window.get();
    }
  }
  return nullptr;
}

void AppCore::close_all_windows() {
  for (Slot& slot : slots_) slot.window->request_close();
}

void AppCore::destroy_windows() {
  slots_.clear();
}

void AppCore::on_window_destroyed() {
  if (--live_windows_ == 0 && looping_) quit_loop_impl();
}

}  // namespace kelvarn
