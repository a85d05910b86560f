#pragma once

// The program's configuration record: identity, the one window and the operations the page may
// call. Everything here is fixed when the program is built.

#include <optional>
#include <string>

#include "shell/config.h"
#include "shell/run_options.h"

namespace kelvarn {

inline constexpr const char* kProductName = "Kelvarn";
inline constexpr const char* kProductVersion = "0.1.0";

AppConfig make_app_config();

// What --version and --help print.
std::string version_text();
std::string help_text();
// Prints what --version or --help asked for and gives the exit status; nothing when neither was
// asked.
std::optional<int> answer_info_request(InfoRequest request);

WindowConfig make_main_window_config();

// Every plug-in operation that the page of `main` may invoke, and the program's commands for that
// page alone.
AccessList make_access_list();

// A square of the accent colour: the window's icon.
RgbaImage make_window_icon();

}  // namespace kelvarn
