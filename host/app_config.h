#pragma once

// The program's configuration record: identity, the one window and the operations the page may
// call. Everything here is fixed when the program is built.

#include <string>

#include "shell/config.h"

namespace kelvarn {

inline constexpr const char* kProductName = "Kelvarn";
inline constexpr const char* kProductVersion = "0.1.0";

AppConfig make_app_config();

// What --version and --help print.
std::string version_text();
std::string help_text();

WindowConfig make_main_window_config();

// Every plug-in operation that the page of `main` may invoke.
AccessList make_access_list();

// A square of the accent colour: the window's icon.
RgbaImage make_window_icon();

}  // namespace kelvarn
