#pragma once

// Folders that belong to the system's own file systems, such as the process and kernel tables:
// their contents are made up as they are read, change all the time and may never end, so nothing
// walks into them to count what they hold.

#include <string_view>

namespace kelvarn {

// True when folder lies on such a file system; false for any other, and when it cannot be told.
bool is_system_tree(std::string_view folder);

}  // namespace kelvarn
