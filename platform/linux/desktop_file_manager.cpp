#include "platform/linux/desktop_file_manager.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <string>

#include "platform/glib_ptr.h"
#include "platform/linux/folder_uri.h"

namespace kelvarn {
namespace {

// The handler for folders is asked for by type, not by probing the path: a folder that has gone
// missing is still handed over, and what the handler then shows is its own business.
Result<void> launch_folder_handler(const std::string& uri) {
  GObjectPtr<GAppInfo> app(g_app_info_get_default_for_type("inode/directory", FALSE));
  if (!app) return make_error("no program is set up to open folders");
  GList uris{const_cast<gchar*>(uri.c_str()), nullptr, nullptr};
  GError* raw_error = nullptr;
  const bool launched = g_app_info_launch_uris(app.get(), &uris, nullptr, &raw_error);
  GErrorPtr error(raw_error);
  if (!launched) return make_error(error ? error->message : "the folder program did not start");
  return success();
}

// Without G_SPAWN_DO_NOT_REAP_CHILD GLib detaches the child, so no zombie is left behind.
Result<void> spawn_xdg_open(const std::string& uri) {
  gchar program[] = "xdg-open";
  std::string argument = uri;
  gchar* argv[] = {program, argument.data(), nullptr};
  GError* raw_error = nullptr;
  const bool spawned = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                     nullptr, &raw_error);
  GErrorPtr error(raw_error);
  if (!spawned) return make_error(error ? error->message : "xdg-open did not start");
  return success();
}

// xdg-open, and many a folder handler, open a file they are given with the file's own program:
// only a folder, or a path that is not there at all (the handler then shows its own message), may
// be handed over.
Result<void> check_folder_argument(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
    return make_error("The path names a file, not a folder");
  }
  return success();
}

}  // namespace

Result<void> DesktopFileManager::open_folder(const std::string& path) {
  Result<std::string> uri = folder_uri(path);
  if (!uri) return make_error(uri.error());
  Result<void> allowed = check_folder_argument(path);
  if (!allowed) return allowed;
  Result<void> handler = launch_folder_handler(*uri);
  if (handler) return handler;
  Result<void> fallback = spawn_xdg_open(*uri);
  if (fallback) return fallback;
  return make_error("The folder cannot be opened: " + handler.error() + "; " + fallback.error());
}

}  // namespace kelvarn
