/*
 * Moves a path to the desktop's trash through GIO, and tells beforehand whether the system reports
 * that as possible.
 */
#include "platform/trash.h"

#include <gio/gio.h>

#include "platform/glib_ptr.h"

namespace kelvarn {

Result<TrashOutcome> move_to_trash(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GError* raw_error = nullptr;
  if (g_file_trash(file.get(), nullptr, &raw_error)) return TrashOutcome::Trashed;
  const GErrorPtr error(raw_error);
  // A path already gone and a place without trash support are outcomes the caller can tell apart,
  // not errors.
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) return TrashOutcome::Missing;
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)) {
    return TrashOutcome::Unsupported;
  }
  return make_error(error.get()->message);
}

bool can_trash(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  // Asks about a link itself, not its target; a failed query leaves info null and counts as no.
  GObjectPtr<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH,
                                               G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr,
                                               nullptr));
  return info && g_file_info_get_attribute_boolean(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH);
}

}  // namespace kelvarn
