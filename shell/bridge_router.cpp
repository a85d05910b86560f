#include "shell/bridge_router.h"

#include <exception>
#include <string>
#include <utility>

#include "shell/window.h"

namespace kelvarn {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

std::string window_label(const Invocation& invocation) {
  return invocation.window ? invocation.window->label() : std::string();
}

void refuse(Invocation invocation) {
  invocation.responder.reject("Command " + invocation.command + " not allowed by ACL");
}

}  // namespace

// Both views point into the text behind command, so call is usable only while that text lives. It
// is written only on success. The first bar splits: "plugin:a|b|c" gives "a" and "b|c", while
// "plugin:|load" and "plugin:store|" are refused for an empty half.
bool split_plugin_call(std::string_view command, PluginCall& call) {
  if (!command.starts_with(kPluginPrefix)) return false;
  const std::string_view rest = command.substr(kPluginPrefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return false;
  call.plugin = rest.substr(0, bar);
  call.operation = rest.substr(bar + 1);
  return true;
}

BridgeRouter::BridgeRouter(const AccessList& access_list,
                           const std::vector<std::unique_ptr<Plugin>>& plugins,
                           const CommandHandler& command_handler)
    : access_list_(access_list), plugins_(plugins), command_handler_(command_handler) {}

void BridgeRouter::route(Invocation invocation, bool local_page) const {
  // Nothing thrown below may reach the toolkit's callback that delivered the call.
  Responder responder = invocation.responder;
  try {
    const CallOrigin origin{window_label(invocation), local_page};
    if (invocation.command.starts_with(kPluginPrefix)) {
      route_plugin(std::move(invocation), origin);
    } else {
      route_command(std::move(invocation), origin);
    }
  } catch (const std::exception& error) {
    responder.reject(std::string("Internal error: ") + error.what());
  } catch (...) {
    responder.reject("Internal error");
  }
}

void BridgeRouter::route_plugin(Invocation invocation, const CallOrigin& origin) const {
  if (!access_list_.allows(invocation.command, origin)) return refuse(std::move(invocation));
  PluginCall call;
  Plugin* plugin = split_plugin_call(invocation.command, call) ? find_plugin(call.plugin) : nullptr;
  if (!plugin) {
    invocation.responder.reject(invocation.command + " is not available on this platform");
    return;
  }
  // The command text outlives the move: copy the operation name first.
  const std::string operation(call.operation);
  plugin->invoke(operation, std::move(invocation));
}

void BridgeRouter::route_command(Invocation invocation, const CallOrigin& origin) const {
  if (!access_list_.allows_program_commands(origin)) return refuse(std::move(invocation));
  if (command_handler_ && command_handler_(invocation)) return;
  invocation.responder.reject("Command " + invocation.command + " not found");
}

Plugin* BridgeRouter::find_plugin(std::string_view name) const {
  for (const auto& plugin : plugins_) {
    if (plugin->name() == name) return plugin.get();
  }
  return nullptr;
}

}  // namespace kelvarn
