#pragma once

#include <string_view>

#include "platform/file_manager.h"
#include "shell/invocation.h"

namespace kelvarn {

// Resolves true when the path can be examined, false otherwise; never rejects.
void run_path_exists(std::string_view path, Responder& responder);

// Resolves null once the folder and its parents exist; rejects with the system's text.
void run_create_folder_path(std::string_view path, Responder& responder);

// Resolves null once the file manager has been started, without waiting for it.
void run_open_in_explorer(FileManager* file_manager, std::string_view path, Responder& responder);

}  // namespace kelvarn
