#include "commands/exclusive_save.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/ensure_extension.h"
#include "commands/save_target.h"
#include "platform/free_file.h"
#include "platform/os_error.h"
#include "platform/trash.h"

namespace kelvarn {
namespace {

Error write_failed(std::string_view reason) {
  return make_error("Write failed: " + std::string(reason));
}

// Only a file (or a link) is ever put aside for a save; a folder of that name stays.
Result<void> check_replaceable(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return success();
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return success();
  return write_failed("the name belongs to something other than a file");
}

// Moves the old file out of the way: to the Trash where the volume has one, else deleted (the
// dialog said so before the user chose Replace).
Result<void> put_aside(const std::string& path) {
  if (Result<void> replaceable = check_replaceable(path); !replaceable) return replaceable;
  Result<TrashOutcome> trashed = move_to_trash(path);
  if (!trashed)
    return write_failed("the old file could not be moved to the Trash: " + trashed.error());
  if (*trashed == TrashOutcome::Unsupported && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return write_failed(os_error_text(errno));
  }
  return success();
}

Result<ExclusiveSaveOutcome> publish_exactly(NewFile& file, const std::string& name,
                                             const std::string& path) {
  Result<bool> published = file.publish_as(name);
  if (!published) return write_failed(published.error());
  if (*published) return ExclusiveSaveOutcome{name, true};
  return ExclusiveSaveOutcome{{}, can_trash(path)};
}

}  // namespace

Result<ExclusiveSaveOutcome> save_exclusive(std::string_view folder_path, std::string_view filename,
                                            std::string_view extension,
                                            std::span<const std::uint8_t> bytes,
                                            OnExisting on_existing) {
  Result<std::string> path = save_target(folder_path, filename, extension);
  if (!path) return make_error(path.error());
  const std::string name = ensure_extension(filename, extension);

  // The content is written first under no name, so the name is taken (or not) in one step.
  Result<NewFile> file = NewFile::start(std::string(folder_path));
  if (!file) return write_failed(file.error());
  if (Result<void> written = file->append(bytes); !written) return write_failed(written.error());

  switch (on_existing) {
    case OnExisting::Ask:
      return publish_exactly(*file, name, *path);
    case OnExisting::KeepBoth: {
      Result<std::string> saved = file->publish(name);
      if (!saved) return write_failed(saved.error());
      return ExclusiveSaveOutcome{*saved, true};
    }
    case OnExisting::Replace:
      if (Result<void> aside = put_aside(*path); !aside) return make_error(aside.error());
      // A file that appeared since it was put aside is not the one the user chose to replace.
      return publish_exactly(*file, name, *path);
  }
  return write_failed("unknown choice");
}

}  // namespace kelvarn
