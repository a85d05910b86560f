#pragma once

// The desktop's Trash. On Linux the freedesktop one that file managers use: the user's home
// trash, or the volume's own trash folder for files on other volumes. On Windows the Recycle Bin
// of the file's volume.

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"

namespace kelvarn {

enum class TrashOutcome {
  Trashed,      // moved to the Trash, with the record of where it came from
  Missing,      // nothing was there to move
  Unsupported,  // the volume has no trash; the file is where it was
};

// Moves the file (or link, never what it points to) at path to the Trash.
Result<TrashOutcome> move_to_trash(const std::string& path);

// Whether a file at path could be moved to the Trash rather than only deleted.
bool can_trash(const std::string& path);

// Which file a path names (a link itself), so that it can be told apart from one put in its
// place, and found again in the Trash, where a move keeps all of this. The time and size tell a
// new file apart from an old one whose number the system gave out again.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::int64_t modified_ns = 0;
  std::uint64_t bytes = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> file_identity(const std::string& path);

// A file in the Trash: where it came from, where it is kept and its record there.
struct TrashedFile {
  std::string original;
  std::string kept;
  std::string record;
};

// Where the file that was at original, with that identity, is kept in the Trash now; nothing when
// it is not found there. Only the freedesktop Trash is looked into (never on Windows).
std::optional<TrashedFile> find_in_trash(const std::string& original, const FileIdentity& identity);

// Moves the file back from the Trash to where it came from, only while nothing is there, and
// removes its record.
Result<void> restore_from_trash(const TrashedFile& file);

// Renames the file at path to the first free name after its own ("name (2).ext", ...), never
// over anything; the name it took.
Result<std::string> move_to_free_name(const std::string& path);

}  // namespace kelvarn
