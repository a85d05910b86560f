#pragma once

#include <string>

#include "common/result.h"

namespace kelvarn {

class FileManager {
 public:
  virtual ~FileManager() = default;
  // Starts the desktop's file manager on the folder and returns without waiting for it.
  virtual Result<void> open_folder(const std::string& path) = 0;
};

}  // namespace kelvarn
