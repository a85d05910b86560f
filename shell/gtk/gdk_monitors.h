#pragma once

// Monitors as the program sees them: whole areas in physical pixels (logical * scale).

#include <gdk/gdk.h>

#include <optional>
#include <vector>

#include "shell/window.h"

namespace kelvarn::gtk {

Monitor describe_monitor(GdkMonitor* monitor, int index);
std::vector<Monitor> all_monitors(GdkDisplay* display);
std::optional<Monitor> primary_monitor(GdkDisplay* display);
// The monitor holding most of the rectangle (logical pixels); nullopt when it touches none.
std::optional<Monitor> monitor_for_rect(GdkDisplay* display, const GdkRectangle& rect);

}  // namespace kelvarn::gtk
