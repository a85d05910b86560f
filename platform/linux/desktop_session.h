#pragma once

// What kind of desktop session the program runs in. The program itself always talks X11 (on a
// Wayland desktop through XWayland), so this is read from the session's environment.

#include <functional>
#include <string_view>

namespace kelvarn {

using EnvironmentReader = std::function<const char*(const char* name)>;

// A Wayland session: XDG_SESSION_TYPE says so, or a Wayland display is named.
bool is_wayland_session(const EnvironmentReader& getenv_fn);
bool is_wayland_session();

}  // namespace kelvarn
