#pragma once

// The shell's own windows answer a few more questions than the program-wide Window interface;
// the window plug-in uses them when the calling window is one of ours.

#include <string>

#include "shell/window.h"

namespace kelvarn {

enum class WindowFlag {
  Fullscreen,
  Minimized,
  Maximized,
  Focused,
  Decorated,
  Resizable,
  Maximizable,
  Minimizable,
  Closable,
  Visible,
  Enabled,
  AlwaysOnTop,
};

class ShellWindow : public Window {
 public:
  virtual std::string title() const = 0;
  virtual Result<bool> flag(WindowFlag flag) const = 0;
};

}  // namespace kelvarn
