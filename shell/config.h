#pragma once

// The fixed description of the application that the shell is built from.

#include <optional>
#include <string>
#include <vector>

#include "codec/rgba_image.h"
#include "shell/access_list.h"

namespace kelvarn {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

// Sizes and positions are logical pixels; the shell scales them by the monitor's factor.
struct WindowConfig {
  std::string label;
  bool create = true;
  std::string url = "index.html";
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool shadow = true;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
};

struct AppConfig {
  AppIdentity identity;
  std::vector<WindowConfig> windows;
  RgbaImage window_icon;
  AccessList access_list;
};

}  // namespace kelvarn
