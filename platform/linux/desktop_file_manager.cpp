#include "platform/linux/desktop_file_manager.h"

#include <gio/gio.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/glib_ptr.h"
#include "platform/linux/folder_uri.h"
#include "platform/path_probe.h"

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

bool has_parent_step(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// xdg-open, and many a folder handler, open a file they are given with the file's own program:
// only a folder, or a path that is not there at all (the handler then shows its own message), may
// be handed over. The path is resolved on disk once, and the resolved path is both the one examined
// and the one handed over: "link/../x" examined as given follows the link, while its URI would be
// cleaned as text to name another "x".
Result<std::string> folder_argument(const std::string& path) {
  Result<std::string> resolved = canonical_path(path);
  if (resolved) {
    // Taken as itself: a link put there since the path was resolved is refused too.
    Result<PathEntry> entry = examine_path(*resolved);
    if (!entry || entry->kind != PathKind::Folder) {
      return make_error(std::string(kNotAFolder));
    }
    return resolved;
  }
  // Nothing there to resolve: a ".." in it would be cleaned away as text, so it is refused.
  if (has_parent_step(path)) return make_error("The folder is not there");
  return path;
}

}  // namespace

Result<void> DesktopFileManager::open_folder(const std::string& path) {
  Result<std::string> folder = folder_argument(path);
  if (!folder) return make_error(folder.error());
  Result<std::string> uri = folder_uri(*folder);
  if (!uri) return make_error(uri.error());
  Result<void> handler = launch_folder_handler(*uri);
  if (handler) return handler;
  Result<void> fallback = spawn_xdg_open(*uri);
  if (fallback) return fallback;
  return make_error("The folder cannot be opened: " + handler.error() + "; " + fallback.error());
}

}  // namespace kelvarn
