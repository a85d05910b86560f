#pragma once

#include <cstddef>
#include <string_view>

namespace kelvarn {

// How many characters at the start of a Windows path name its root rather than a folder:
// "C:\" 3, "C:" 2, "\" 1, "\\server\share\" up to and including the share's separator,
// "\\?\C:\" 7, "\\?\UNC\server\share\" likewise; 0 for a relative path. Either slash counts.
std::size_t path_root_length(std::wstring_view path);

}  // namespace kelvarn
