#pragma once

// How the panel stands among the desktop's other windows: above them or not, and whether its
// edge of the screen is reserved (_NET_WM_STRUT_PARTIAL, kept in step with every move, resize
// and change of monitors). Toolkit-free to include: the host's composition root uses it.

#include <memory>

#include "shell/window.h"

namespace kelvarn::gtk {

class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;
  virtual void set_keep_above(bool above) = 0;
  virtual void set_edge_reserved(bool reserved) = 0;
};

// For one of the shell's own windows; empty for any other. It lives as long as the window (the
// window's listeners own it), so holders keep only the weak handle.
std::weak_ptr<DesktopWindow> attach_desktop_window(Window& window);

}  // namespace kelvarn::gtk
