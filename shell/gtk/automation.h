#pragma once

// WebDriver sessions (started only with --automation): the driver drives our main web view.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace kelvarn::gtk {

class AutomationHost {
 public:
  // main_view answers the session's request for a view; it must outlive the context.
  AutomationHost(WebKitWebContext* context, std::string name, std::string version,
                 std::function<WebKitWebView*()> main_view);
  AutomationHost(const AutomationHost&) = delete;
  AutomationHost& operator=(const AutomationHost&) = delete;

 private:
  static void on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self);

  std::string name_;
  std::string version_;
  std::function<WebKitWebView*()> main_view_;
};

}  // namespace kelvarn::gtk
