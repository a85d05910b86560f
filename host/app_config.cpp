#include "host/app_config.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/app_data.h"

namespace kelvarn {

namespace {

// Both members only refer to their data. The rows of kGrants are written in place in a static
// table, which keeps the lists alive; a row built inside a function and returned would refer to a
// list that is gone.
struct PluginGrants {
  std::string_view plugin;
  std::initializer_list<std::string_view> operations;
};

// The core plug-ins' default sets, plus the few window, dialog and store operations the
// interface needs, and the host's settings. Nothing else is granted.
const std::array<PluginGrants, 15> kGrants{{
    {"app",
     {"version", "name", "identifier", "bundle_type", "register_listener", "remove_listener",
      "shell_version"}},
    {"event", {"listen", "unlisten", "emit", "emit_to"}},
    {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"menu",
     {"new",
      "append",
      "prepend",
      "insert",
      "remove",
      "remove_at",
      "items",
      "get",
      "popup",
      "create_default",
      "set_as_app_menu",
      "set_as_window_menu",
      "text",
      "set_text",
      "is_enabled",
      "set_enabled",
      "set_accelerator",
      "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp",
      "is_checked",
      "set_checked",
      "set_icon"}},
    {"path",
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
      "is_absolute"}},
    {"resources", {"close"}},
    {"tray",
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
      "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
    {"webview",
     {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"window",
     {"get_all_windows",
      "scale_factor",
      "inner_position",
      "outer_position",
      "inner_size",
      "outer_size",
      "is_fullscreen",
      "is_minimized",
      "is_maximized",
      "is_focused",
      "is_decorated",
      "is_resizable",
      "is_maximizable",
      "is_minimizable",
      "is_closable",
      "is_visible",
      "is_enabled",
      "title",
      "current_monitor",
      "primary_monitor",
      "monitor_from_point",
      "available_monitors",
      "cursor_position",
      "theme",
      "is_always_on_top",
      "internal_toggle_maximize",
      "close",
      "minimize",
      "set_position",
      "set_size",
      "set_resizable",
      "start_dragging"}},
    {"dialog", {"open"}},
    {"quick_save", {"save", "no_holster", "listen", "shortcut", "cancel"}},
    {"panel_key", {"shortcut"}},
    {"paste", {"read", "count", "save", "save_image", "forget", "drag_file"}},
    {"store",
     {"load", "get", "set", "has", "delete", "clear", "reset", "keys", "entries", "length", "save",
      "keep_before_repair"}},
    {"settings", {"get", "set"}},
}};

}  // namespace

AccessList make_access_list() {
  AccessList list;
  for (const PluginGrants& grants : kGrants) {
    for (std::string_view operation : grants.operations) {
      list.grant("plugin:" + std::string(grants.plugin) + "|" + std::string(operation),
                 AccessGrant{true, {"main"}});
    }
  }
  list.grant_program_commands(AccessGrant{true, {"main"}});
  return list;
}

WindowConfig make_main_window_config() {
  WindowConfig window;
  // setup in host/main.cpp finds the window by this label and fails without it, and the grants
  // name it too, so all three change together.
  window.label = "main";
  window.width = 280;
  window.height = 900;
  window.min_width = 200;
  window.max_width = 700;
  window.title = kProductName;
  // Without a system frame, the page moves, minimizes and closes the window through the granted
  // window operations.
  window.decorations = false;
  return window;
}

// Four bytes a pixel in RGBA order, the last one opaque alpha: 16 * 16 * 4 = 1024 bytes in all.
// The pixel count must match the width and height, so all of them come from kSide.
RgbaImage make_window_icon() {
  constexpr std::uint32_t kSide = 16;
  RgbaImage icon{kSide, kSide, {}};
  icon.pixels.reserve(kSide * kSide * 4);
  for (std::uint32_t i = 0; i < kSide * kSide; ++i) {
    icon.pixels.insert(icon.pixels.end(), {0x22, 0xC5, 0x5E, 0xFF});
  }
  return icon;
}

std::string version_text() {
  // Gives "kelvarn 0.1.0" and a line end, which fputs does not add by itself. The name is in lower
  // case here, unlike kProductName.
  return std::string("kelvarn ") + kProductVersion + "\n";
}

std::optional<int> answer_info_request(InfoRequest request) {
  // No value tells main to go on and open the panel; a number is its exit status.
  if (request == InfoRequest::None) return std::nullopt;
  const std::string text = request == InfoRequest::Version ? version_text() : help_text();
  std::fputs(text.c_str(), stdout);
  // The text may still sit in the buffer after fputs, so a failed write, to a full disk for
  // example, can first show in the flush; it then gives status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

std::string help_text() {
  return "Usage: kelvarn [--version | --help]\n"
         "\n"
         "A narrow side panel with a to-do list, links to folders and a scratchpad.\n"
         "Without options it opens the panel; other arguments are ignored.\n"
         "\n"
         "  --version  print the version and exit\n"
         "  --help     print this help and exit\n";
}

// Each call builds a fresh record. main calls this twice, for the app plug-in's identity and for
// the builder, and both agree because the parts are constant.
AppConfig make_app_config() {
  AppConfig config;
  config.identity = AppIdentity{kProductName, kProductVersion, kAppIdentifier};
  config.windows.push_back(make_main_window_config());
  config.window_icon = make_window_icon();
  config.access_list = make_access_list();
  return config;
}

}  // namespace kelvarn
