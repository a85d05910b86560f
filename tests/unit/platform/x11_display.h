#pragma once

// GTK on the X display that DISPLAY names, started once for the whole test program. Tests that
// need it skip themselves when it is false: no display, or one GTK cannot open.

#include <gtk/gtk.h>
#include <stdlib.h>

namespace kelvarn::testing {

inline bool x11_display_ready() {
  static const bool ready = [] {
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return false;
    gdk_set_allowed_backends("x11");
    return gtk_init_check(nullptr, nullptr) == TRUE;
  }();
  return ready;
}

}  // namespace kelvarn::testing
