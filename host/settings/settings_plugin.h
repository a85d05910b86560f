#pragma once

// "plugin:settings|get" answers {"values": {...}, "unavailable": {...}};
// "plugin:settings|set" with {"key", "value"} changes one setting and answers the same.

#include "host/settings/settings_service.h"
#include "shell/plugin.h"

namespace kelvarn {

class SettingsPlugin : public Plugin {
 public:
  explicit SettingsPlugin(SettingsService& settings) : settings_(settings) {}

  std::string_view name() const override { return "settings"; }
  void invoke(std::string_view operation, Invocation invocation) override;

 private:
  SettingsService& settings_;
};

}  // namespace kelvarn
