#pragma once

// What the panel and the desktop say after a quick save.

#include <string>

#include "quicksave/item_saver.h"

namespace kelvarn {

// "Saved shot.png to Screens", "Copied 3 files to Screens", "Copied 1 file to Screens",
// "Copied 4 files and 1 folder to Screens", "Copied 1 folder to Screens"; a cancelled copy:
// "Copy cancelled", or "Copied 1 file to Screens, then cancelled". Files that were cut:
// "Moved 2 files to Screens", "Move cancelled".
std::string saved_message(const SavedItem& saved, const std::string& holster);

}  // namespace kelvarn
