#pragma once

#include <string>
#include <vector>

namespace kelvarn {

// The names of the entries in a folder, at most `limit` of them; none when it cannot be read (a
// missing holster's folder still gets a name offered, and the save then says what is wrong).
std::vector<std::string> folder_entry_names(const std::string& folder, std::size_t limit);

}  // namespace kelvarn
