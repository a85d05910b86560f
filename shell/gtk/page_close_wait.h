#pragma once

// Before a window goes, the page may finish pending work (a save still waiting, say).

#include <webkit2/webkit2.h>

#include <functional>

namespace kelvarn::gtk {

// Runs the page's close hook and calls done once, when its promise settles, fails or the wait is
// cancelled (the window bounds the wait itself). A page without a hook settles at once.
void wait_for_page_close(WebKitWebView* web_view, GCancellable* cancellable,
                         std::function<void()> done);

}  // namespace kelvarn::gtk
