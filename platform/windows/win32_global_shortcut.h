#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/global_shortcut.h"

namespace kelvarn {

// A system-wide hot key (RegisterHotKey) held by a message-only window of the thread that binds
// it, which must run a message loop: the presses arrive there. Held down, the combination saves
// once, not once per repeat.
class Win32GlobalShortcut final : public GlobalShortcut {
 public:
  Win32GlobalShortcut();
  ~Win32GlobalShortcut() override;
  Win32GlobalShortcut(const Win32GlobalShortcut&) = delete;
  Win32GlobalShortcut& operator=(const Win32GlobalShortcut&) = delete;

  Result<void> bind(const std::string& accelerator, std::function<void()> on_press) override;
  void unbind() override;
  // As Windows writes combinations: "Ctrl+Alt+V".
  std::string label(const std::string& accelerator) const override;

  struct HotKey;

 private:
  std::unique_ptr<HotKey> hot_key_;
};

}  // namespace kelvarn
