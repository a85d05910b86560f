#pragma once

// Blocks every load that is not of the page's own origin.

#include <webkit2/webkit2.h>

#include "common/result.h"
#include "shell/gtk/gobject_ptr.h"

namespace kelvarn::gtk {

// Compiles the rule list before any page loads (a short nested main loop at start-up). The
// compiled form lives in a temporary folder that is removed again at once.
Result<ObjectPtr<WebKitUserContentFilter>> compile_local_only_filter();

}  // namespace kelvarn::gtk
