#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// How a file manager refuses a path that names a file.
inline constexpr std::string_view kNotAFolder = "The path names a file, not a folder";

class FileManager {
 public:
  virtual ~FileManager() = default;
  // Starts the desktop's file manager on the folder and returns without waiting for it.
  virtual Result<void> open_folder(const std::string& path) = 0;
};

}  // namespace kelvarn
