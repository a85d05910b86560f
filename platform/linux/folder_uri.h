#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// The file:// URI of a folder, made absolute against the current folder first. A URI can never be
// read as a command-line option, whatever the folder's name ("-x" becomes "file:///.../-x").
Result<std::string> folder_uri(std::string_view path);

}  // namespace kelvarn
