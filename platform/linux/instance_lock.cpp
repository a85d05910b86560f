#include "platform/instance_lock.h"

#include <glib.h>

#include <string>
#include <system_error>

#include "platform/app_data.h"
#include "platform/glib_ptr.h"

namespace kelvarn {
namespace {

// Enough of the digest to tell folders apart while keeping the name short.
constexpr std::size_t kKeyLength = 16;

std::filesystem::path same_folder_spelling(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  if (error) resolved = std::filesystem::absolute(folder, error).lexically_normal();
  if (error) resolved = folder.lexically_normal();
  // "a/b/" and "a/b" are one folder.
  if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path()) {
    resolved = resolved.parent_path();
  }
  return resolved;
}

}  // namespace

std::filesystem::path instance_lock_file_in(const std::filesystem::path& runtime_folder,
                                            const std::filesystem::path& data_folder) {
  const std::string spelling = same_folder_spelling(data_folder).string();
  const GCharPtr digest(g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(spelling.data()), spelling.size()));
  const std::string key = std::string(digest.get()).substr(0, kKeyLength);
  return runtime_folder / kAppIdentifier / ("instance-" + key + ".lock");
}

std::filesystem::path instance_lock_file(const std::filesystem::path& data_folder) {
  // GLib falls back to the user's cache folder when XDG_RUNTIME_DIR is not set.
  return instance_lock_file_in(g_get_user_runtime_dir(), data_folder);
}

}  // namespace kelvarn
