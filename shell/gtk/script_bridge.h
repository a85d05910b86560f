#pragma once

// The host side of the page's bridge object: script messages in, replies out.

#include <webkit2/webkit2.h>

#include <functional>

#include "shell/invocation.h"

namespace kelvarn::gtk {

using RouteCall = std::function<void(Invocation invocation, bool local_page)>;

// Receives the calls of one web view. Lives as long as the content manager it listens to.
class ScriptBridge {
 public:
  explicit ScriptBridge(RouteCall route);
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  // Registers the message handler on manager; calls carry window and are trusted as local only
  // while web_view shows a page of the local origin.
  void attach(WebKitUserContentManager* manager);
  void set_target(WebKitWebView* web_view, Window* window);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  void receive(JSCValue* message, WebKitScriptMessageReply* reply);

  RouteCall route_;
  WebKitWebView* web_view_ = nullptr;
  Window* window_ = nullptr;
};

}  // namespace kelvarn::gtk
