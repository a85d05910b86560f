#include "platform/linux/folder_uri.h"

#include <glib.h>

#include "platform/glib_ptr.h"
#include "platform/path_rules.h"

namespace kelvarn {

Result<std::string> folder_uri(std::string_view path) {
  if (path.empty()) return make_error("The folder path is empty");
  if (path.find('\0') != std::string_view::npos) {
    return make_error(std::string(kFolderPathHoldsNul));
  }
  const std::string terminated(path);
  GCharPtr absolute(g_canonicalize_filename(terminated.c_str(), nullptr));
  GError* raw_error = nullptr;
  GCharPtr uri(g_filename_to_uri(absolute.get(), nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!uri) {
    return make_error(std::string("The folder path cannot be given as a URI: ") +
                      (error ? error->message : "unknown reason"));
  }
  return std::string(uri.get());
}

}  // namespace kelvarn
