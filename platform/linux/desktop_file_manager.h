#pragma once

#include <string>

#include "platform/file_manager.h"

namespace kelvarn {

// Opens a folder with the desktop's handler for folders, or with xdg-open where none is set,
// given the folder's file:// URI. Nothing runs through a shell, and nothing is waited for. The
// path is resolved on disk first and handed over as resolved; one that names anything but a folder
// is refused, so that no file is opened with its program.
class DesktopFileManager final : public FileManager {
 public:
  Result<void> open_folder(const std::string& path) override;
};

}  // namespace kelvarn
