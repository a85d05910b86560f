#pragma once

// Where the lock that keeps a second panel off the same files lives. It sits beside the session's
// other per-user runtime files rather than in the data folder, so that merely starting the panel
// creates no data folder, and it is named after the data folder it guards: a panel with another
// data folder (another XDG_DATA_HOME) is another panel.

#include <filesystem>

namespace kelvarn {

// The lock file for data_folder inside runtime_folder. Two spellings of one folder ("a/b/../b",
// a trailing separator, a link to it) give the same file.
std::filesystem::path instance_lock_file_in(const std::filesystem::path& runtime_folder,
                                            const std::filesystem::path& data_folder);

// The lock file for data_folder in the user's runtime folder ($XDG_RUNTIME_DIR, or the cache
// folder where that is not set).
std::filesystem::path instance_lock_file(const std::filesystem::path& data_folder);

}  // namespace kelvarn
