#pragma once

// Temporary files left beside a file by a save that was killed between creating and renaming
// them. A writer holds an exclusive lock on its temporary file until the rename, so one that
// can be locked at once belongs to nobody any more.

#include <cstddef>
#include <filesystem>

namespace kelvarn {

// Removes the unlocked temporary files of target (see temporary_name.h) and returns how many
// went. Files of a writer that is still at work, other names and anything that is not a plain
// file are left alone; failures only mean that less is removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& target);

}  // namespace kelvarn
