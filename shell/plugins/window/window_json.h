#pragma once

// JSON texts of window geometry as the page reads them.

#include <optional>
#include <string>
#include <vector>

#include "shell/window.h"

namespace kelvarn {

// A finite number as JSON; null otherwise.
std::string number_json(double value);
std::string position_json(PhysicalPosition position);
std::string size_json(PhysicalSize size);
// {"name","position","size","scaleFactor"}, or null.
std::string monitor_json(const std::optional<Monitor>& monitor);
std::string monitors_json(const std::vector<Monitor>& monitors);

}  // namespace kelvarn
