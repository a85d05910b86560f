/*
 * Joins GLib's per-user data folder and the program's identifier into a path, without creating the
 * folder.
 */
#include "platform/app_data.h"

#include <glib.h>

namespace kelvarn {

Result<std::filesystem::path> app_data_dir() {
  const char* base = g_get_user_data_dir();
  if (base == nullptr || base[0] == '\0') return make_error("The user data folder is unknown");
  return std::filesystem::path(base) / kAppIdentifier;
}

}  // namespace kelvarn
