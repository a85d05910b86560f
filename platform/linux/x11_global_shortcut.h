#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/global_shortcut.h"

namespace kelvarn {

// A passive grab of the key on the X11 root window, once for every state of the lock modifiers
// (Caps Lock, Num Lock, Scroll Lock), so that the combination works whichever of them is on.
class X11GlobalShortcut final : public GlobalShortcut {
 public:
  X11GlobalShortcut();
  ~X11GlobalShortcut() override;
  X11GlobalShortcut(const X11GlobalShortcut&) = delete;
  X11GlobalShortcut& operator=(const X11GlobalShortcut&) = delete;

  Result<void> bind(const std::string& accelerator, std::function<void()> on_press) override;
  void unbind() override;
  std::string label(const std::string& accelerator) const override;

  struct Grab;

 private:
  std::unique_ptr<Grab> grab_;
};

}  // namespace kelvarn
