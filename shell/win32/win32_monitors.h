#pragma once

// Monitors as the window interface describes them: whole area in physical pixels and the
// scale factor of each monitor's own DPI.

#include <windows.h>

#include <vector>

#include "shell/window.h"

namespace kelvarn::win32 {

Monitor describe_monitor(HMONITOR monitor);
std::vector<Monitor> all_monitors();

// Dots per inch / 96 for a window; 1.0 where the system cannot say.
double window_scale(HWND window);

}  // namespace kelvarn::win32
