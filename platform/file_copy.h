#pragma once

// Copies of one of the program's own files kept beside it under new names (a damaged file set
// aside, the day's first state, the state before a repair). A copy never replaces anything that
// is already there, and it is for the owner only.

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

enum class NewCopy {
  Made,
  NameTaken,      // something is there already; nothing was changed
  NothingToCopy,  // the file to copy does not exist
};

// Gives `copy` the bytes that `file` has now: a hard link where the file system has them (no
// bytes are copied, and the atomic replacement of `file` later leaves the linked bytes as they
// were), else a flushed copy.
Result<NewCopy> keep_file_as(const std::filesystem::path& file, const std::filesystem::path& copy);

// Creates `copy` exclusively with the bytes and flushes it to disk; Made or NameTaken.
Result<NewCopy> write_new_copy(const std::filesystem::path& copy, std::string_view bytes);

// keep_file_as() where links cannot be made: reads the file's bytes and writes them as a new copy.
Result<NewCopy> copy_as_new_file(const std::filesystem::path& file,
                                 const std::filesystem::path& copy);

}  // namespace kelvarn
