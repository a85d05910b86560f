#pragma once

#include <string>

#include "platform/file_manager.h"

namespace kelvarn {

// Starts the Windows file manager, explorer.exe from the Windows folder, with the path as its one
// argument. The new process is not waited for: its handles are released at once.
class ExplorerFileManager final : public FileManager {
 public:
  Result<void> open_folder(const std::string& path) override;
};

}  // namespace kelvarn
