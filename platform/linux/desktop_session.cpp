#include "platform/linux/desktop_session.h"

#include <cstdlib>

namespace kelvarn {

bool is_wayland_session(const EnvironmentReader& getenv_fn) {
  const char* type = getenv_fn("XDG_SESSION_TYPE");
  if (type && std::string_view(type) == "wayland") return true;
  if (type && std::string_view(type) == "x11") return false;
  const char* display = getenv_fn("WAYLAND_DISPLAY");
  return display && display[0] != '\0';
}

bool is_wayland_session() {
  return is_wayland_session([](const char* name) { return std::getenv(name); });
}

}  // namespace kelvarn
