#include "shell/win32/win32_app.h"

#include <utility>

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
  return running.start_and_run();
}

Win32App::Win32App(BuiltApp app, std::span<const EmbeddedAsset> assets)
    : AppCore(std::move(app), assets) {}

Win32ShellWindow& Win32App::window_in(Slot& slot) {
  return static_cast<Win32ShellWindow&>(*slot.window);
}

std::string Win32App::start_script() const {
  std::string script;
  for (const std::string& part : start_scripts(web_message_bridge_script())) {
    if (!script.empty()) script += "\n";
    script += part;
  }
  return script;
}

Result<void> Win32App::prepare_impl() {
  Result<WebView2Runtime> runtime = WebView2Runtime::load();
  if (!runtime) return make_error(runtime.error());
  const auto data = app_data_dir();
  if (!data) return make_error(data.error());
  runtime_ = std::move(runtime).value();
  web_view_data_ = *data / kWebViewDataFolder;
  icons_ = program_icons();
  return success();
}

Result<std::unique_ptr<WindowBase>> Win32App::create_window_impl(
    const WindowConfig& config, std::function<void()> on_destroyed) {
  auto window = std::make_unique<Win32ShellWindow>(config, icons_, std::move(on_destroyed));
  if (!window->hwnd()) return make_error("window " + config.label + " was not created");
  return std::unique_ptr<WindowBase>(std::move(window));
}

std::string Win32App::page_url_impl(const std::string& page) const {
  return web_page_url(page);
}

// The web view comes up while the setup hook runs; it answers on the message loop.
Result<void> Win32App::load_pages_impl() {
  return request_environment();
}

void Win32App::show_impl(WindowBase& window) {
  static_cast<Win32ShellWindow&>(window).show();
}

Result<void> Win32App::request_environment() {
  return runtime_->create_environment(web_view_data_,
                                      [this](Result<ComPtr<ICoreWebView2Environment>> environment) {
                                        attach_web_views(std::move(environment));
                                      });
}

void Win32App::restart_web_views() {
  if (restarting_ || live_windows() == 0) return;
  // A runtime whose browser keeps ending leaves the windows blank rather than start it forever.
  if (!browser_restarts_.take()) return;
  restarting_ = true;
  for (std::size_t index = 0; index < slots().size(); ++index) {
    Win32ShellWindow& window = window_in(slots()[index]);
    if (window.hwnd()) window.set_content(nullptr);
    if (index < contents_.size()) contents_[index].reset();
  }
  if (const Result<void> requested = request_environment(); !requested) {
    fatal(running_error(built().config.identity.product_name, requested.error()));
  }
}

void Win32App::attach_web_views(Result<ComPtr<ICoreWebView2Environment>> environment) {
  restarting_ = false;
  const std::string product = built().config.identity.product_name;
  if (!environment) fatal(running_error(product, environment.error()));
  contents_.resize(slots().size());
  for (std::size_t index = 0; index < slots().size(); ++index) {
    Slot& slot = slots()[index];
    Win32ShellWindow& window = window_in(slot);
    if (!window.hwnd()) continue;
    WebViewSetup setup;
    setup.environment = *environment;
    setup.start_script = start_script();
    setup.catalog = &catalog();
    setup.route = [this](Invocation invocation, bool local_page) {
      route(std::move(invocation), local_page);
    };
    setup.url = slot.url;
    setup.fail = [product](const std::string& text) { fatal(running_error(product, text)); };
    setup.browser_gone = [this] { restart_web_views(); };
    contents_[index] = std::make_unique<WebViewHost>(std::move(setup), window);
    window.set_content(contents_[index].get());
  }
}

int Win32App::run_loop_impl() {
  MSG message{};
  BOOL got = 0;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}

void Win32App::quit_loop_impl() {
  PostQuitMessage(0);
}

}  // namespace kelvarn::win32
