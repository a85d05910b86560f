#pragma once

// Remembers where the main window was: read once when it is set up, written when it is asked to
// close. Everything here is silent; a file that cannot be used gives the default placement.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/window.h"

namespace kelvarn {

inline constexpr const char* kWindowStateFileName = "window_state.json";
// Width of the default placement along the monitor's right edge, in logical pixels.
inline constexpr double kDefaultWindowWidth = 280.0;

// The outer frame in logical pixels.
struct WindowState {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Accepts an object with the numbers x, y, width and height, each exactly once and in any order
// (other members are skipped), or an array of exactly four numbers, with white space around.
// Anything else (a duplicate, missing or mistyped member, trailing text, invalid UTF-8) is
// unusable.
std::optional<WindowState> parse_window_state(std::string_view text);

// {"x":1640.0,"y":0.0,"width":280.0,"height":1080.0}: shortest exact decimals, whole numbers
// with ".0", null for values that are not finite, no line break.
std::string format_window_state(const WindowState& state);

// Whether the rectangle overlaps the area of at least one monitor, in logical pixels.
bool lies_on_a_monitor(const WindowState& state, const std::vector<Monitor>& monitors);

// Applies window_state.json from the application-data folder (or, if that folder is unknown,
// the current folder), or else places the window against its monitor's right edge.
void restore_window_state(Window& window);
// The same with an explicit file.
void restore_window_state_from(Window& window, const std::filesystem::path& file);

// On a close request, writes the window's outer frame to window_state.json in the
// application-data folder. Other events are ignored; so is every failure.
void save_window_state(Window& window, const WindowEvent& event);
// The same with an explicit file.
void save_window_state_to(Window& window, const WindowEvent& event,
                          const std::filesystem::path& file);

}  // namespace kelvarn
