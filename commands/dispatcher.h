#pragma once

#include <functional>
#include <memory>

#include "shell/invocation.h"

namespace kelvarn {

class ArgumentReader;
class ClipboardReader;
class FileManager;

struct CommandServices {
  ClipboardReader* clipboard = nullptr;
  FileManager* file_manager = nullptr;
  // Hands work to the main loop, to run after the current call has returned.
  std::function<void(std::function<void()>)> post_to_main_loop;
};

// The program's eight commands: get_clipboard_image, save_image_to_folder, save_text_to_folder,
// open_in_explorer, create_folder_path, path_exists, minimize_window, close_window; beside them
// take_clipboard_image, save_image_exclusive and save_text_exclusive (see exclusive_save.h),
// save_image_as (format_save.h), next_file_name (name_template.h) and undo_replace
// (replace_undo.h).
class CommandDispatcher {
 public:
  explicit CommandDispatcher(CommandServices services);

  // Answers the call (now, or later for the clipboard and window commands) and returns true, or
  // returns false without touching the invocation when the name is none of these.
  bool dispatch(Invocation& invocation);

 private:
  CommandServices services_;
  // Shared by copies, so that the parser's buffers are reused by every call.
  std::shared_ptr<ArgumentReader> arguments_;
};

}  // namespace kelvarn
