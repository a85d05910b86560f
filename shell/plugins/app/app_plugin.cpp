#include "shell/plugins/app/app_plugin.h"

#include <utility>

#include "shell/json_text.h"
#include "shell/shell_info.h"

namespace kelvarn {

AppPlugin::AppPlugin(AppIdentity identity) : identity_(std::move(identity)) {}

void AppPlugin::invoke(std::string_view operation, Invocation invocation) {
  Responder& responder = invocation.responder;
  if (operation == "name") {
    responder.resolve_json(json_quote(identity_.product_name));
  } else if (operation == "version") {
    responder.resolve_json(json_quote(identity_.version));
  } else if (operation == "identifier") {
    responder.resolve_json(json_quote(identity_.identifier));
  } else if (operation == "shell_version") {
    responder.resolve_json(json_quote(kShellVersion));
  } else if (operation == "bundle_type") {
    // The program runs from a build or an install tree, not from a bundle format it can name.
    responder.resolve_null();
  } else {
    responder.reject(invocation.command + " is not available on this platform");
  }
}

}  // namespace kelvarn
