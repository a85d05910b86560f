#include "commands/exclusive_save.h"

#include "commands/ensure_extension.h"
#include "commands/replace_undo.h"
#include "commands/save_target.h"
#include "commands/write_failure.h"
#include "platform/file_aside.h"
#include "platform/free_file.h"
#include "platform/trash.h"

namespace kelvarn {
namespace {

Error write_failed(std::string_view reason) {
  return make_error("Write failed: " + std::string(reason));
}

Result<ExclusiveSaveOutcome> publish_exactly(NewFile& file, const std::string& name,
                                             const std::string& path) {
  Result<bool> published = file.publish_as(name);
  if (!published) return write_failed(published.error());
  if (*published) return ExclusiveSaveOutcome{name, true};
  return ExclusiveSaveOutcome{{}, can_trash(path)};
}

// Puts the old file in the Trash (or deletes it), writes the new one in its place, and keeps what
// an undo needs when the old file can be found again in the Trash.
Result<ExclusiveSaveOutcome> replace(NewFile& file, const std::string& name,
                                     const std::string& path) {
  const std::optional<FileIdentity> old_file = file_identity(path);
  if (Result<void> aside = put_file_aside(path); !aside) return write_failed(aside.error());
  // A file that appeared since it was put aside is not the one the user chose to replace.
  Result<ExclusiveSaveOutcome> outcome = publish_exactly(file, name, path);
  if (!outcome || outcome->saved.empty() || !old_file) return outcome;
  const std::optional<TrashedFile> trashed = find_in_trash(path, *old_file);
  const std::optional<FileIdentity> new_file = file_identity(path);
  if (trashed && new_file) outcome->undo = keep_replace_record({*trashed, *new_file});
  return outcome;
}

Result<ExclusiveSaveOutcome> write_exclusive(std::string_view folder_path, const std::string& name,
                                             const std::string& path,
                                             std::span<const std::uint8_t> bytes,
                                             OnExisting on_existing) {
  // The content is written first under no name, so the name is taken (or not) in one step.
  Result<NewFile> file = NewFile::start(std::string(folder_path));
  if (!file) return write_failed(file.error());
  if (Result<void> written = file->append(bytes); !written) return write_failed(written.error());

  switch (on_existing) {
    case OnExisting::Ask:
      return publish_exactly(*file, name, path);
    case OnExisting::KeepBoth: {
      Result<std::string> saved = file->publish(name);
      if (!saved) return write_failed(saved.error());
      return ExclusiveSaveOutcome{*saved, true};
    }
    case OnExisting::Replace:
      return replace(*file, name, path);
  }
  return write_failed("unknown choice");
}

}  // namespace

Result<ExclusiveSaveOutcome> save_exclusive(std::string_view folder_path, std::string_view filename,
                                            std::string_view extension,
                                            std::span<const std::uint8_t> bytes,
                                            OnExisting on_existing) {
  Result<std::string> path = save_target(folder_path, filename, extension);
  if (!path) return make_error(path.error());
  const std::string name = ensure_extension(filename, extension);
  Result<ExclusiveSaveOutcome> outcome =
      write_exclusive(folder_path, name, *path, bytes, on_existing);
  if (!outcome) return make_error(explain_write_failure(folder_path, name, outcome.error()));
  return outcome;
}

}  // namespace kelvarn
