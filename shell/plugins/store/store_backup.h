#pragma once

// A store file that could not be read whole is kept under another name before it is replaced.

#include <ctime>
#include <filesystem>

#include "common/result.h"

namespace kelvarn::store {

// "<file>.corrupt-<UTC time as YYYYMMDDTHHMMSSZ>", with "-2", "-3", ... added when taken.
std::filesystem::path backup_name(const std::filesystem::path& file, std::time_t when, int attempt);

// Keeps the file's current bytes under backup_name(). A file that no longer exists needs no
// copy. Fails, leaving the file alone, if no copy can be made.
Result<void> keep_damaged_file(const std::filesystem::path& file);

}  // namespace kelvarn::store
