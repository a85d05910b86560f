#pragma once

// "plugin:window|...": queries and operations on the window that holds the calling page.

#include "shell/plugin.h"

namespace kelvarn {

class WindowPlugin : public Plugin {
 public:
  std::string_view name() const override { return "window"; }
  void invoke(std::string_view operation, Invocation invocation) override;
};

}  // namespace kelvarn
