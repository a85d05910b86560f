#pragma once

// One key combination that reaches the program whatever window has the focus.

#include <functional>
#include <string>

#include "common/result.h"

namespace kelvarn {

class GlobalShortcut {
 public:
  virtual ~GlobalShortcut() = default;
  // Takes the combination (GTK's accelerator form, "<Control><Alt>v") in place of the one held
  // before; on_press runs on the main loop at each press. On failure nothing is held, and the
  // text says why (taken by another program, not a combination, no display).
  virtual Result<void> bind(const std::string& accelerator, std::function<void()> on_press) = 0;
  virtual void unbind() = 0;
  // How people write the combination: "Ctrl+Alt+V". Empty when it is not one.
  virtual std::string label(const std::string& accelerator) const = 0;
};

}  // namespace kelvarn
