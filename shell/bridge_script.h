#pragma once

// The script that gives the page its bridge object, run before any of the page's own scripts.

#include <string>
#include <string_view>

namespace kelvarn {

// The name of the script message handler that carries calls to the host.
inline constexpr std::string_view kBridgeHandlerName = "kelvarn";

// Over the script message handler above.
std::string bridge_script();

// The bridge object over any transport: the script `transport` defines send(name, text), which
// posts one call and returns its promise, and may refer to `internals`, the object itself.
std::string bridge_script_over(std::string_view transport);

}  // namespace kelvarn
