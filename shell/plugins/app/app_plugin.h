#pragma once

// "plugin:app|...": what the page may learn about the application.

#include "shell/config.h"
#include "shell/plugin.h"

namespace kelvarn {

class AppPlugin : public Plugin {
 public:
  explicit AppPlugin(AppIdentity identity);

  std::string_view name() const override { return "app"; }
  void invoke(std::string_view operation, Invocation invocation) override;

 private:
  AppIdentity identity_;
};

}  // namespace kelvarn
