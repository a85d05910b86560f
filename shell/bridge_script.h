#pragma once

// The script that gives the page its bridge object, run before any of the page's own scripts.

#include <string>
#include <string_view>

namespace kelvarn {

// The name of the script message handler that carries calls to the host.
inline constexpr std::string_view kBridgeHandlerName = "kelvarn";

std::string bridge_script();

}  // namespace kelvarn
