#include "shell/win32/win32_app.h"

#include "platform/app_data.h"
#include "shell/startup_error.h"
#include "shell/web_message_bridge.h"
#include "shell/web_origin.h"

namespace kelvarn::win32 {

namespace {

// The web view's own data (its cache and profile) beside the program's files.
constexpr const char* kWebViewDataFolder = "WebView2";

}  // namespace

Result<int> run_app(BuiltApp app, std::span<const EmbeddedAsset> assets) {
  Win32App running(std::move(app), assets);
  if (const Result<void> started = running.start(); !started) return make_error(started.error());
  return running.run();
}

Win32App::Win32App(BuiltApp app, std::span<const EmbeddedAsset> assets)
    : app_(std::move(app)),
      catalog_(assets),
      router_(app_.config.access_list, app_.plugins, app_.command_handler) {}

std::string Win32App::start_script() const {
  std::string script = web_message_bridge_script();
  for (const auto& plugin : app_.plugins) script += "\n" + plugin->init_script();
  return script;
}

Result<void> Win32App::create_window(const WindowConfig& config, WindowIcons icons) {
  Slot slot;
  slot.window =
      std::make_unique<Win32ShellWindow>(config, icons, [this] { on_window_destroyed(); });
  if (!slot.window->hwnd()) return make_error("window " + config.label + " was not created");
  slot.url = web_page_url(config.url);
  ++live_windows_;
  windows_.push_back(std::move(slot));
  return success();
}

Result<void> Win32App::start() {
  const std::string& product = app_.config.identity.product_name;
  Result<WebView2Runtime> runtime = WebView2Runtime::load();
  if (!runtime) return make_error(running_error(product, runtime.error()));
  const auto data = app_data_dir();
  if (!data) return make_error(running_error(product, data.error()));

  const WindowIcons icons = program_icons();
  for (const WindowConfig& config : app_.config.windows) {
    if (!config.create) continue;
    if (const Result<void> created = create_window(config, icons); !created) {
      return make_error(setup_error(created.error()));
    }
  }
  // The web view comes up while the setup hook runs; it answers on the message loop.
  runtime_ = std::move(runtime).value();
  web_view_data_ = *data / kWebViewDataFolder;
  if (const Result<void> requested = request_environment(); !requested) {
    return make_error(running_error(product, requested.error()));
  }
  if (const Result<void> setup = run_setup_hook(app_, *this); !setup) return setup;
  for (Slot& slot : windows_) slot.window->show();
  return success();
}

Result<void> Win32App::request_environment() {
  return runtime_->create_environment(web_view_data_,
                                      [this](Result<ComPtr<ICoreWebView2Environment>> environment) {
                                        attach_web_views(std::move(environment));
                                      });
}

void Win32App::restart_web_views() {
  if (restarting_ || live_windows_ == 0) return;
  // A runtime whose browser keeps ending leaves the windows blank rather than start it forever.
  if (!browser_restarts_.take()) return;
  restarting_ = true;
  for (Slot& slot : windows_) {
    if (slot.window->hwnd()) slot.window->set_content(nullptr);
    slot.content.reset();
  }
  if (const Result<void> requested = request_environment(); !requested) {
    fatal(running_error(app_.config.identity.product_name, requested.error()));
  }
}

void Win32App::attach_web_views(Result<ComPtr<ICoreWebView2Environment>> environment) {
  restarting_ = false;
  const std::string product = app_.config.identity.product_name;
  if (!environment) fatal(running_error(product, environment.error()));
  for (Slot& slot : windows_) {
    if (!slot.window->hwnd()) continue;
    WebViewSetup setup;
    setup.environment = *environment;
    setup.start_script = start_script();
    setup.catalog = &catalog_;
    setup.route = [this](Invocation invocation, bool local_page) {
      router_.route(std::move(invocation), local_page);
    };
    setup.url = slot.url;
    setup.fail = [product](const std::string& text) { fatal(running_error(product, text)); };
    setup.browser_gone = [this] { restart_web_views(); };
    slot.content = std::make_unique<WebViewHost>(std::move(setup), *slot.window);
    slot.window->set_content(slot.content.get());
  }
}

int Win32App::run() {
  int code = 0;
  if (live_windows_ > 0) {
    MSG message{};
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
      if (got == -1) break;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    code = got == 0 ? static_cast<int>(message.wParam) : 1;
  }
  finish_plugins(app_);
  return code;
}

Window* Win32App::window(std::string_view label) {
  for (Slot& slot : windows_) {
    if (slot.window->label() == label && slot.window->hwnd()) return slot.window.get();
  }
  return nullptr;
}

void Win32App::on_window_destroyed() {
  if (--live_windows_ == 0) PostQuitMessage(0);
}

}  // namespace kelvarn::win32
