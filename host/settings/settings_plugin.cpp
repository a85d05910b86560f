/*
 * Answers the page's get and set requests from the settings service. A set is checked step by
 * step, and each failed check rejects and returns, so an invocation gets one answer.
 */
#include "host/settings/settings_plugin.h"

#include <string>

namespace kelvarn {
namespace {

std::string invalid_args(const Invocation& invocation, std::string_view key,
                         std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + invocation.command +
         "`: " + std::string(reason);
}

}  // namespace

void SettingsPlugin::invoke(std::string_view operation, Invocation invocation) {
  Responder& responder = invocation.responder;
  if (operation == "get") {
    responder.resolve_json(settings_.describe().dump());
    return;
  }
  if (operation != "set") {
    responder.reject(invocation.command + " is not available on this platform");
    return;
  }
  const nlohmann::json args = nlohmann::json::parse(invocation.args_json, nullptr, false);
  // Text that is not JSON parses to a discarded value, which is no object either, so both cases
  // end here.
  if (!args.is_object()) {
    responder.reject(invalid_args(invocation, "args", "expected a JSON object"));
    return;
  }
  const auto key = args.find("key");
  if (key == args.end() || !key->is_string()) {
    responder.reject(invalid_args(invocation, "key", "expected a string"));
    return;
  }
  const auto value = args.find("value");
  if (value == args.end()) {
    responder.reject(invalid_args(invocation, "value",
                                  "command " + invocation.command + " missing required key value"));
    return;
  }
  // A rejection does not always mean that nothing changed: when only the save fails, the new value
  // is already in force and the page receives that message.
  if (auto changed = settings_.change(key->get<std::string>(), *value); !changed) {
    responder.reject(changed.error());
    return;
  }
  responder.resolve_json(settings_.describe().dump());
}

}  // namespace kelvarn
