#pragma once

// A move between two file systems is a copy and then the removal of the source; the source goes
// only once its copy is on the disk, so that a crash or a lost power never loses both.

#include <string>

#include "common/result.h"

namespace kelvarn {

// Everything written so far to the file system that holds folder is on the disk.
Result<void> flush_file_system(const std::string& folder);

// Removes the file, the link (never what it leads to) or the empty folder at path.
Result<void> remove_entry(const std::string& path);

}  // namespace kelvarn
