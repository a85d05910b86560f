/*
 * Judges the desktop session from environment variables alone, all read through the reader passed
 * in. is_wayland_session is the base: the shortcut limit follows from it directly, while the
 * clipboard and quick save limits go through x11_clipboard_needs_focus, which also looks at the
 * desktop's name. Each limit is a message when the feature cannot work and nullopt when it can.
 */
#include "platform/linux/desktop_session.h"

#include <cstdlib>

namespace kelvarn {

bool is_wayland_session(const EnvironmentReader& getenv_fn) {
  const char* type = getenv_fn("XDG_SESSION_TYPE");
  // Only these two exact values settle the matter; an unset type or another one, such as "tty",
  // leaves it to WAYLAND_DISPLAY, where an empty value counts as unset.
  if (type && std::string_view(type) == "wayland") return true;
  if (type && std::string_view(type) == "x11") return false;
  const char* display = getenv_fn("WAYLAND_DISPLAY");
  return display && display[0] != '\0';
}

bool is_wayland_session() {
  return is_wayland_session(process_environment());
}

EnvironmentReader process_environment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

std::optional<std::string> global_shortcut_limit(const EnvironmentReader& getenv_fn) {
  if (!is_wayland_session(getenv_fn)) return std::nullopt;
  return "Not available on Wayland: a key grab works there only while the panel has the focus";
}

bool x11_clipboard_needs_focus(const EnvironmentReader& getenv_fn) {
  if (!is_wayland_session(getenv_fn)) return false;
  // XDG_CURRENT_DESKTOP is a colon-separated list, e.g. "ubuntu:GNOME".
  const char* desktops = getenv_fn("XDG_CURRENT_DESKTOP");
  std::string_view rest = desktops ? desktops : "";
  while (!rest.empty()) {
    const std::size_t end = rest.find(':');
    // Entries are compared whole: "ubuntu:GNOME" fails on "ubuntu", then matches "GNOME", while
    // "GNOME-Classic" alone would not match.
    if (rest.substr(0, end) == "GNOME") return false;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return true;
}

std::optional<std::string> clipboard_watch_limit(const EnvironmentReader& getenv_fn,
                                                 bool data_control) {
  if (data_control || !x11_clipboard_needs_focus(getenv_fn)) return std::nullopt;
  return "Not available in this session: this desktop tells the panel of new copies only while "
         "it has the focus";
}

std::optional<std::string> quick_save_read_limit(const EnvironmentReader& getenv_fn,
                                                 bool data_control) {
  if (data_control || !x11_clipboard_needs_focus(getenv_fn)) return std::nullopt;
  return "Not available in this session: this desktop lets the panel read the clipboard only "
         "while it has the focus";
}
}  // namespace kelvarn
