#pragma once

#include <string_view>

namespace kelvarn {

// Whether the path can be examined (symbolic links followed): true for a folder, a file or
// anything else that exists; false for any failure, for "" and for a path holding a NUL byte.
bool path_exists(std::string_view path);

}  // namespace kelvarn
