#include "shell/gtk/toolkit.h"

#include <gtk/gtk.h>

namespace kelvarn {

Result<void> init_toolkit(int& argc, char**& argv) {
  gdk_set_allowed_backends("x11");
  // WM_CLASS "kelvarn", "Kelvarn": matches the desktop entry com.kelvarn.app.desktop.
  g_set_prgname("kelvarn");
  gdk_set_program_class("Kelvarn");
  g_set_application_name("Kelvarn");
  if (!gtk_init_check(&argc, &argv)) return make_error("cannot open the X11 display");
  return success();
}

}  // namespace kelvarn
