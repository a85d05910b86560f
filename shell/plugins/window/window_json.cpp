/*
 * Builds JSON text by hand for window geometry, putting monitor texts together from the number,
 * position and size ones; names go through quoting.
 */
#include "shell/plugins/window/window_json.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "shell/json_text.h"

namespace kelvarn {

std::string number_json(double value) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(value)) return "null";
  std::ostringstream out;
  // A global locale could write a decimal comma, which is not JSON. With 17 significant digits a
  // double reads back unchanged: 1.25 stays 1.25, while 0.1 becomes 0.10000000000000001.
  out.imbue(std::locale::classic());
  out.precision(17);
  out << value;
  return out.str();
}

std::string position_json(PhysicalPosition position) {
  return "{\"x\":" + std::to_string(position.x) + ",\"y\":" + std::to_string(position.y) + "}";
}

std::string size_json(PhysicalSize size) {
  return "{\"width\":" + std::to_string(size.width) + ",\"height\":" + std::to_string(size.height) +
         "}";
}

std::string monitor_json(const std::optional<Monitor>& monitor) {
  if (!monitor) return "null";
  return "{\"name\":" + json_quote(monitor->name) +
         ",\"position\":" + position_json(monitor->position) +
         ",\"size\":" + size_json(monitor->size) +
         ",\"scaleFactor\":" + number_json(monitor->scale_factor) + "}";
}

std::string monitors_json(const std::vector<Monitor>& monitors) {
  std::vector<std::string> items;
  items.reserve(monitors.size());
  for (const Monitor& monitor : monitors) items.push_back(monitor_json(monitor));
  return json_array(items);
}

}  // namespace kelvarn
