/*
 * Turns the system's monitor handles and DPI values into Monitor records and scale factors,
 * counting 96 DPI as 1.0.
 */
#include "shell/win32/win32_monitors.h"

#include <shellscalingapi.h>

#include "platform/windows/wide_text.h"

namespace kelvarn::win32 {

namespace {

constexpr double kBaseDpi = 96.0;

BOOL CALLBACK collect(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  // The vector is a local of all_monitors(), still alive because the enumeration finishes before
  // that call returns.
  reinterpret_cast<std::vector<Monitor>*>(data)->push_back(describe_monitor(monitor));
  return TRUE;
}

}  // namespace

Monitor describe_monitor(HMONITOR monitor) {
  Monitor described;
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    described.name = wide_to_utf8(info.szDevice);
    // Coordinates are negative for a monitor left of or above the primary one.
    described.position = {info.rcMonitor.left, info.rcMonitor.top};
    described.size = {static_cast<std::uint32_t>(info.rcMonitor.right - info.rcMonitor.left),
                      static_cast<std::uint32_t>(info.rcMonitor.bottom - info.rcMonitor.top)};
  }
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  // If this fails, scale_factor keeps its default of 1.0; 144 DPI gives 1.5.
  if (SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) && dpi_x > 0) {
    described.scale_factor = dpi_x / kBaseDpi;
  }
  return described;
}

std::vector<Monitor> all_monitors() {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

double window_scale(HWND window) {
  // Zero stands for both a null window and a failed query.
  const UINT dpi = window ? GetDpiForWindow(window) : 0;
  return dpi > 0 ? dpi / kBaseDpi : 1.0;
}

}  // namespace kelvarn::win32
