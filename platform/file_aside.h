#pragma once

// Moving a file out of the way of a save that the user chose to have replace it.

#include <string>

#include "common/result.h"

namespace kelvarn {

// Moves the file (or a link itself, never what it points to) at path to the Trash, or the
// Recycle Bin on Windows, where its volume has one, else deletes it (the save dialog says which
// before the user chooses). Nothing at path is fine; a folder of that name stays and is an error.
// Errors are plain reasons, for the caller's own wording.
Result<void> put_file_aside(const std::string& path);

}  // namespace kelvarn
