#pragma once

// One web view inside one window: the embedded files served for the program's own origin, the
// bridge over web messages, navigation kept on that origin and no new windows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/asset_catalog.h"
#include "shell/invocation.h"
#include "shell/lifecycle_limits.h"
#include "shell/restart_cap.h"
#include "shell/win32/webview2_runtime.h"
#include "shell/win32/win32_shell_window.h"
#include "shell/win32/window_content.h"

namespace kelvarn::win32 {

using RouteCall = std::function<void(Invocation invocation, bool local_page)>;

struct WebViewSetup {
  ComPtr<ICoreWebView2Environment> environment;
  std::string start_script;  // run at the start of every document, before the page's scripts
  const AssetCatalog* catalog = nullptr;
  RouteCall route;
  std::string url;
  // A web view that cannot be created ends the program with this text.
  std::function<void(const std::string&)> fail;
  // The runtime's browser process ended: every web view of the environment is gone with it, and
  // only a new environment brings them back. Called on the main loop.
  std::function<void()> browser_gone;
};

class WebViewHost final : public WindowContent {
 public:
  // Starts creating the web view in window; it loads url once it exists.
  WebViewHost(WebViewSetup setup, Win32ShellWindow& window);
  ~WebViewHost() override;
  WebViewHost(const WebViewHost&) = delete;
  WebViewHost& operator=(const WebViewHost&) = delete;

  void fit(const RECT& bounds) override;
  void finish_page(std::function<void()> done) override;
  void send_page_event(std::string_view name, const std::string& detail_json) override;
  void take_focus() override;

 private:
  struct Shared;

  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  void configure(ICoreWebView2* web_view);
  void serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  void receive(ICoreWebView2WebMessageReceivedEventArgs* args);
  // The page's process ended (a crash, or the system ending it).
  void on_page_process_gone();
  // The browser process ended, taking the web view with it.
  void on_browser_process_gone();
  // A close waiting for the page's last word goes on; false when none was waiting.
  bool finish_waiting_close();
  void post(const std::string& json);

  WebViewSetup setup_;
  Win32ShellWindow& window_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> web_view_;
  // Replies may come after the web view is gone: they find it through here, or not at all.
  std::shared_ptr<Shared> shared_;
  std::function<void()> page_finished_;
  RestartCap page_restarts_{kMaxPageRestarts};
};

}  // namespace kelvarn::win32
