#pragma once

// The bytes of a file copied into a new unnamed file (free_file.h), piece by piece, for the
// copies of files into a user's folder.

#include <cstdint>
#include <functional>
#include <string>

#include "common/result.h"
#include "platform/free_file.h"

namespace kelvarn {

// Called after each piece with its size; false stops the copy with copy_cancelled().
using CopiedPiece = std::function<bool(std::uint64_t bytes)>;

inline Error copy_cancelled() {
  return make_error(ErrorCode::cancelled, "cancelled");
}

// A new file in folder, not yet published, holding the bytes of the regular file at source,
// which is opened without following a link and without waiting (anything but a regular file is
// refused: "not a regular file"). It takes the source's modification time, and its permission
// bits where the system has them (under the umask, never set-id or sticky bits).
Result<NewFile> copy_to_new_file(const std::string& source, const std::string& folder,
                                 const CopiedPiece& copied_piece);

// What the copy of the folder at source keeps of it once its contents are in (each new entry
// changes a folder's time): the modification time, and the permission bits where the system has
// them, as for files. Until then the copy is its owner's alone (kFillingFolderMode).
Result<void> keep_folder_attributes(const std::string& source, const std::string& copy);

// The mode a folder copy is made with (create_new_folder): the owner can fill it whatever the
// source's mode, and nobody else sees into it before it has its own.
inline constexpr unsigned kFillingFolderMode = 0700;

}  // namespace kelvarn
