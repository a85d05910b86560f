#pragma once

#include <filesystem>

#include "common/result.h"

namespace kelvarn {

inline constexpr const char* kAppIdentifier = "com.kelvarn.app";

// The per-user folder that holds the program's own files: the user data folder joined with the
// identifier. The folder may not exist yet; writers create it.
Result<std::filesystem::path> app_data_dir();

}  // namespace kelvarn
