#pragma once

// A web view for the local page: its own content manager with the bridge and the plug-ins'
// scripts, and a navigation guard. The content blocker is added by the caller once compiled.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "shell/gtk/script_bridge.h"

namespace kelvarn::gtk {

struct WebViewOptions {
  WebKitWebContext* context = nullptr;
  std::vector<std::string> start_scripts;  // run in order before the page's own scripts
  bool controlled_by_automation = false;
};

// Returns a new floating widget.
WebKitWebView* create_web_view(const WebViewOptions& options, ScriptBridge& bridge);

}  // namespace kelvarn::gtk
