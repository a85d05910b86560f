#include "platform/linux/x11_input_focus.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace kelvarn {
namespace {

// The window's parent, or None at the root (or when the window is gone).
::Window parent_of(Display* display, ::Window window) {
  ::Window root = None;
  ::Window parent = None;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
  if (children) XFree(children);
  return parent == root ? None : parent;
}

}  // namespace

bool x11_focus_is_ours() {
  GdkDisplay* gdk_display = gdk_display_get_default();
  if (gdk_display == nullptr || !GDK_IS_X11_DISPLAY(gdk_display)) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  ::Window focus = None;
  int revert = 0;
  gdk_x11_display_error_trap_push(gdk_display);
  XGetInputFocus(display, &focus, &revert);
  // The toolkit focuses a child of its own under each toplevel: the walk goes up to one it knows.
  bool ours = false;
  for (::Window at = focus; at != None && at != PointerRoot && !ours; at = parent_of(display, at)) {
    ours = gdk_x11_window_lookup_for_display(gdk_display, at) != nullptr;
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  return ours;
}

}  // namespace kelvarn
