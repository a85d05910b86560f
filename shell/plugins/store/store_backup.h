#pragma once

// Copies of a store file's content kept beside it, so that nothing the user had is silently
// thrown away: a file that could not be read whole, and an interface state from before a repair.
// Each is owner-only, and of each kind only the newest few stay.

#include <ctime>
#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace kelvarn::store {

// How many copies of one kind stay beside the store file.
inline constexpr int kKeptCopies = 5;

inline constexpr std::string_view kDamagedLabel = "corrupt";
inline constexpr std::string_view kBeforeRepairLabel = "before-repair";

// "<file>.<label>-<UTC time as YYYYMMDDTHHMMSSZ>", with "-2", "-3", ... added when taken.
std::filesystem::path backup_name(const std::filesystem::path& file, std::string_view label,
                                  std::time_t when, int attempt);

// Keeps the file's current bytes under a "corrupt" name. A file that no longer exists needs no
// copy. Fails, leaving the file alone, if no copy can be made.
Result<void> keep_damaged_file(const std::filesystem::path& file);

// Writes the bytes to a new file under a backup name of the label and flushes it; gives that name.
Result<std::filesystem::path> keep_copy(const std::filesystem::path& file, std::string_view label,
                                        std::string_view bytes);

}  // namespace kelvarn::store
