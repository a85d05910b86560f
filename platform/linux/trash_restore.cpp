// Finding a file again in the freedesktop Trash and bringing it back. GLib moves a file to the
// home trash when both are on one volume, else to the volume's own trash folder, under its name or
// "name.N"; a move keeps the file's identity, which is how it is found there.

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/free_file.h"
#include "platform/os_error.h"
#include "platform/path_probe.h"
#include "platform/trash.h"

namespace kelvarn {
namespace {

namespace fs = std::filesystem;

// The top folder of the volume path is on: the last parent on the same device.
fs::path volume_top(const fs::path& path, dev_t device) {
  fs::path top = path;
  for (fs::path parent = top.parent_path(); parent != top; parent = top.parent_path()) {
    struct stat info {};
    if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device) break;
    top = parent;
  }
  return top;
}

std::vector<fs::path> trash_folders(const fs::path& original, dev_t device) {
  std::vector<fs::path> folders{fs::path(g_get_user_data_dir()) / "Trash"};
  const fs::path top = volume_top(original.parent_path(), device);
  const std::string uid = std::to_string(::getuid());
  folders.push_back(top / ".Trash" / uid);
  folders.push_back(top / (".Trash-" + uid));
  return folders;
}

// GLib's names for a file called base: base itself, or base followed by "." and a number.
bool may_be_named_for(std::string_view name, std::string_view base) {
  if (!name.starts_with(base)) return false;
  const std::string_view rest = name.substr(base.size());
  if (rest.empty()) return true;
  if (rest.size() < 2 || rest.front() != '.') return false;
  for (const char c : rest.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{
      static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
      static_cast<std::uint64_t>(info.st_size)};
}

std::optional<TrashedFile> find_in_trash(const std::string& original,
                                         const FileIdentity& identity) {
  const fs::path path = fs::absolute(original);
  const std::string base = path.filename().string();
  for (const fs::path& folder : trash_folders(path, static_cast<dev_t>(identity.volume))) {
    Result<std::vector<std::string>> names = folder_names((folder / "files").string());
    if (!names) continue;
    for (const std::string& name : *names) {
      if (!may_be_named_for(name, base)) continue;
      const std::string kept = (folder / "files" / name).string();
      if (file_identity(kept) != identity) continue;
      return TrashedFile{path.string(), kept, (folder / "info" / (name + ".trashinfo")).string()};
    }
  }
  return std::nullopt;
}

Result<void> restore_from_trash(const TrashedFile& file) {
  if (::renameat2(AT_FDCWD, file.kept.c_str(), AT_FDCWD, file.original.c_str(), RENAME_NOREPLACE) !=
      0) {
    if (errno == ENOENT) return make_error("the old file is no longer in the Trash");
    if (errno == EEXIST) return make_error("something else is under its name now");
    return make_error(os_error_text(errno));
  }
  // Without its file the record would show in the Trash as an entry that cannot be restored.
  ::unlink(file.record.c_str());
  return success();
}

Result<std::string> move_to_free_name(const std::string& path) {
  const fs::path from(path);
  const fs::path folder = from.parent_path();
  return first_free_name(
      split_file_name(from.filename().string()), {},
      [&](const std::string& candidate, bool& taken) -> Result<std::string> {
        taken = candidate == from.filename().string();
        if (taken) return make_error("the name itself");
        const fs::path to = folder / candidate;
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
          return candidate;
        }
        taken = errno == EEXIST;
        return make_error(os_error_text(errno));
      });
}

}  // namespace kelvarn
