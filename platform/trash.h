#pragma once

// The desktop's Trash. On Linux the freedesktop one that file managers use: the user's home
// trash, or the volume's own trash folder for files on other volumes. On Windows the Recycle Bin
// of the file's volume.

#include <string>

#include "common/result.h"

namespace kelvarn {

enum class TrashOutcome {
  Trashed,      // moved to the Trash, with the record of where it came from
  Missing,      // nothing was there to move
  Unsupported,  // the volume has no trash; the file is where it was
};

// Moves the file (or link, never what it points to) at path to the Trash.
Result<TrashOutcome> move_to_trash(const std::string& path);

// Whether a file at path could be moved to the Trash rather than only deleted.
bool can_trash(const std::string& path);

}  // namespace kelvarn
