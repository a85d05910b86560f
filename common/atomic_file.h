#pragma once

// Replaces a file so that readers and later starts see either the old bytes or all of the new
// ones: never a short or empty file after a crash, a kill or a full disk.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// Owner read/write only: the program's files may hold whatever the user typed.
inline constexpr mode_t kPrivateFileMode = 0600;

// Creates the missing parent folders, writes the bytes to a fresh temporary file next to the
// target, flushes it and renames it over the target. On failure the target is untouched, the
// temporary file is gone and the error reads "<system text> (os error N)".
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   mode_t mode = kPrivateFileMode);

}  // namespace kelvarn
