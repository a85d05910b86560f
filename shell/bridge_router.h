#pragma once

// Routes one call from the page: plug-in operations through the access list to their plug-in,
// every other name to the command handler once the access list allows the program's commands to
// the calling page. Every call is answered exactly once.

#include <memory>
#include <string_view>
#include <vector>

#include "shell/access_list.h"
#include "shell/app_builder.h"
#include "shell/invocation.h"
#include "shell/plugin.h"

namespace kelvarn {

struct PluginCall {
  std::string_view plugin;
  std::string_view operation;
};

// "plugin:store|load" -> {"store", "load"}; false for anything not of that shape.
bool split_plugin_call(std::string_view command, PluginCall& call);

class BridgeRouter {
 public:
  // The access list, the plug-ins and the handler must outlive the router.
  BridgeRouter(const AccessList& access_list, const std::vector<std::unique_ptr<Plugin>>& plugins,
               const CommandHandler& command_handler);

  void route(Invocation invocation, bool local_page) const;

 private:
  void route_plugin(Invocation invocation, const CallOrigin& origin) const;
  void route_command(Invocation invocation, const CallOrigin& origin) const;
  Plugin* find_plugin(std::string_view name) const;

  const AccessList& access_list_;
  const std::vector<std::unique_ptr<Plugin>>& plugins_;
  const CommandHandler& command_handler_;
};

}  // namespace kelvarn
