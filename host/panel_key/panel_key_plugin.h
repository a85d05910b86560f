#pragma once

// The "panel_key" plug-in: holds the global shortcut that shows and hides the panel.
//
//   shortcut -> {accelerator, label, error, heldByDesktop}, as quick save's shortcut answers
//
// A press shows the panel raised and focused where it was, or minimises it when it has the
// focus: a panel shown behind other windows comes forward rather than going away.
// The shortcut is changed through the host's settings only. Page event:
// "kelvarn:panel-key-shortcut" (null) when the shortcut's answer may have changed.

#include <functional>
#include <string>

#include "common/result.h"
#include "shell/plugin.h"

namespace kelvarn {

class GlobalShortcut;
class Window;

struct PanelKeyServices {
  GlobalShortcut* shortcut = nullptr;  // null: no global shortcut in this session
  // Whether the panel has the keyboard focus at the moment of the press.
  std::function<bool()> panel_has_focus;
};

class PanelKeyPlugin final : public Plugin {
 public:
  explicit PanelKeyPlugin(PanelKeyServices services);
  ~PanelKeyPlugin() override;
  PanelKeyPlugin(const PanelKeyPlugin&) = delete;
  PanelKeyPlugin& operator=(const PanelKeyPlugin&) = delete;

  std::string_view name() const override { return "panel_key"; }
  void invoke(std::string_view operation, Invocation invocation) override;
  void on_exit() override;

  // The window the key shows and hides; the shortcut is taken from then on (none when empty).
  void attach(Window* window, const std::string& accelerator);

  // Takes a new combination, or lets the key go when it is empty; when it cannot be taken the
  // one before stays in use and the error says why.
  Result<void> use_shortcut(const std::string& accelerator);

 private:
  void take(const std::string& accelerator);
  void pressed();

  PanelKeyServices services_;
  Window* window_ = nullptr;
  std::string accelerator_;
  std::string error_;
};

}  // namespace kelvarn
