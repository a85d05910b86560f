#pragma once

// Files cut in a file manager and pasted into a folder: moved there under free names, as the file
// manager would move them, and never lost on the way.

#include <string>
#include <vector>

#include "quicksave/file_copy.h"

namespace kelvarn {

// Moves each source into folder under its own name (copy_into_folder's names): one rename where
// both are on one file system, else a copy, after which the source is removed once every byte of
// the copy is on the disk. A source whose copy is not whole (a failure inside it, or a cancel)
// stays where it was. A source that is a link is copied as what it leads to, and then the link
// alone is removed. `copied` in the outcome holds the names taken. Runs on the calling thread.
CopyOutcome move_into_folder(const std::vector<std::string>& sources, const std::string& folder,
                             const CopyOptions& options = {});

}  // namespace kelvarn
