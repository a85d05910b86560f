#pragma once

#include <string_view>

#include "common/result.h"

namespace kelvarn {

// Creates the folder and every missing parent, outermost first. An existing folder and an empty
// path are success. The error is the operating system's text; parents created before a failure
// stay. A path holding a NUL byte is refused, because the system would read only its first part.
Result<void> create_folder_path(std::string_view path);

}  // namespace kelvarn
