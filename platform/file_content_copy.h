#pragma once

// The bytes of a file copied into a new unnamed file (free_file.h), piece by piece, for the
// copies of files into a user's folder.

#include <cstdint>
#include <functional>
#include <string>

#include "common/result.h"
#include "platform/free_file.h"

namespace kelvarn {

// Called after each piece with its size; false stops the copy with the error "cancelled".
using CopiedPiece = std::function<bool(std::uint64_t bytes)>;

// A new file in folder, not yet published, holding the bytes of the regular file at source,
// which is opened without following a link; it takes the source's permissions where the system
// has them.
Result<NewFile> copy_to_new_file(const std::string& source, const std::string& folder,
                                 const CopiedPiece& copied_piece);

}  // namespace kelvarn
