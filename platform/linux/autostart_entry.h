#pragma once

// Start at login: an XDG autostart entry in the user's configuration folder. Its real state is
// read from the file each time, so a change made by hand or by the desktop's own settings shows.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// "$XDG_CONFIG_HOME/autostart/com.kelvarn.app.desktop" (normally under ~/.config).
std::filesystem::path autostart_entry_path();

// The Exec line that starts this program: "kelvarn" when that name on the PATH is this very
// program (as when installed), else its absolute path, quoted as desktop entries require.
std::string autostart_exec_line(const std::filesystem::path& program,
                                const std::filesystem::path& found_on_path);

// Quotes one argument for a desktop entry's Exec key (before the key file's own escaping).
std::string quote_exec_argument(std::string_view argument);

// Whether the entry starts the program: it exists and is neither hidden nor disabled. A missing
// entry is off; an entry that cannot be read is an error.
Result<bool> autostart_enabled(const std::filesystem::path& entry);

// Writes the entry (replacing one that was hidden or disabled) or removes it.
Result<void> set_autostart(const std::filesystem::path& entry, bool enabled,
                           std::string_view exec_line);

// The Exec line for the running program.
std::string current_autostart_exec_line();

}  // namespace kelvarn
