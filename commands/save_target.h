#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// The path a save command writes: the folder joined with ensure_extension(filename, extension).
// A name that could lead out of the folder (a separator, "." or "..") and a NUL byte in either
// part (the system would cut the path there) are refused with "Write failed: " and the reason.
Result<std::string> save_target(std::string_view folder_path, std::string_view filename,
                                std::string_view extension);

}  // namespace kelvarn
