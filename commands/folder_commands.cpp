/*
 * Each handler runs one platform call and answers the Responder once on every path: with a value
 * on success, or with the error text passed on unchanged.
 */
#include "commands/folder_commands.h"

#include <string>

#include "platform/folder_creation.h"
#include "platform/path_probe.h"

namespace kelvarn {

void run_path_exists(std::string_view path, Responder& responder) {
  responder.resolve_bool(path_exists(path));
}

void run_create_folder_path(std::string_view path, Responder& responder) {
  Result<void> created = create_folder_path(path);
  if (created) {
    responder.resolve_null();
  } else {
    responder.reject(created.error());
  }
}

void run_open_in_explorer(FileManager* file_manager, std::string_view path, Responder& responder) {
  // The return matters: it prevents the null dereference below and a second answer to the same
  // request.
  if (file_manager == nullptr) {
    responder.reject("No file manager is available");
    return;
  }
  Result<void> opened = file_manager->open_folder(std::string(path));
  if (opened) {
    responder.resolve_null();
  } else {
    responder.reject(opened.error());
  }
}

}  // namespace kelvarn
