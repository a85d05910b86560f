#pragma once

// Blocks every load that is not of the page's own origin.

#include <webkit2/webkit2.h>

#include <memory>

#include "common/result.h"
#include "shell/gtk/gobject_ptr.h"

namespace kelvarn::gtk {

struct UnrefFilter {
  void operator()(WebKitUserContentFilter* filter) const {
    webkit_user_content_filter_unref(filter);
  }
};
// A boxed value, not an object: it has its own unref.
using FilterPtr = std::unique_ptr<WebKitUserContentFilter, UnrefFilter>;

// Compiles the rule list before any page loads (a short nested main loop at start-up). The
// compiled form lives in a temporary folder that is removed again at once.
Result<FilterPtr> compile_local_only_filter();

}  // namespace kelvarn::gtk
