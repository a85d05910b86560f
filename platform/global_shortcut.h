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

  // What went wrong after bind answered, where holding the combination takes a while; empty
  // when nothing did.
  virtual std::string trouble() const { return {}; }
  // Whether the desktop holds the combination: the user then changes it in the desktop's own
  // settings, and label() shows what the desktop bound.
  virtual bool held_by_desktop() const { return false; }
  // changed runs on the main loop whenever label, trouble or held_by_desktop may say otherwise.
  virtual void on_state_change(std::function<void()> changed) { (void)changed; }
};

}  // namespace kelvarn
