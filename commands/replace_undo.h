#pragma once

// The undo of a Replace: the new file put aside under a free name and the old one brought back
// from the Trash. The host keeps what it needs for the last few replaces; the page names one by
// its number, never by a path.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "platform/trash.h"

namespace kelvarn {

struct ReplaceRecord {
  TrashedFile old_file;
  FileIdentity new_file;  // the file the save wrote under the old one's name
};

// Keeps the record and gives its number (never 0). Only the newest few are kept.
std::uint64_t keep_replace_record(ReplaceRecord record);

struct UndoneReplace {
  std::string restored;  // the old file's name, back in its place
  std::string aside;     // the name the new file now has
};

// Undoes the replace of that number, once. Refused, with nothing moved, when the new file is no
// longer the one written or the old one is no longer in the Trash.
Result<UndoneReplace> undo_replace(std::uint64_t number);

}  // namespace kelvarn
