#pragma once

// What kind of desktop session the program runs in. The program itself always talks X11 (on a
// Wayland desktop through XWayland), so this is read from the session's environment.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarn {

using EnvironmentReader = std::function<const char*(const char* name)>;

// A Wayland session: XDG_SESSION_TYPE says so, or a Wayland display is named.
bool is_wayland_session(const EnvironmentReader& getenv_fn);
bool is_wayland_session();

// Why the global shortcut cannot work in this session, or nullopt: on Wayland an X11 key grab
// reaches the program only while one of its windows has the focus.
std::optional<std::string> global_shortcut_limit(const EnvironmentReader& getenv_fn);

// Whether the X11 side hears of a new clipboard, and reads it, only while one of the program's
// windows has the focus: so on Wayland desktops other than GNOME.
bool x11_clipboard_needs_focus(const EnvironmentReader& getenv_fn);

// Why the clipboard cannot be watched in this session, or nullopt. data_control: the compositor
// lets the program read its clipboard directly (its data-control protocol), which the watch then
// uses where the X11 side needs the focus.
std::optional<std::string> clipboard_watch_limit(const EnvironmentReader& getenv_fn,
                                                 bool data_control);

// Why quick save cannot read the clipboard while another program has the focus, or nullopt; as
// for the watch.
std::optional<std::string> quick_save_read_limit(const EnvironmentReader& getenv_fn,
                                                 bool data_control);

// The same, read from this process's environment.
EnvironmentReader process_environment();

}  // namespace kelvarn
