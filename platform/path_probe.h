#pragma once

// What a path names, asked of the system with the path as UTF-8 (on Windows through the wide
// calls, so that any name can be examined).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

// Whether the path can be examined (symbolic links followed): true for a folder, a file or
// anything else that exists; false for any failure, for "" and for a path holding a NUL byte.
bool path_exists(std::string_view path);

enum class PathKind { Missing, File, Folder, Link, Other };

struct PathEntry {
  PathKind kind = PathKind::Missing;
  std::uint64_t bytes = 0;  // a file's size; 0 for anything else
};

// What is at path, a link taken as itself: Link, never what it leads to (on Windows any
// reparse point, a junction too). A path that cannot be examined, a missing one included, is an
// error with the system's text.
Result<PathEntry> examine_path(std::string_view path);

// What is at path with links followed to what they lead to; Missing where that cannot be told.
PathKind followed_path_kind(std::string_view path);

// The names in a folder, without "." and "..", in the order the system gives them.
Result<std::vector<std::string>> folder_names(std::string_view folder);

// What a link leads to, as it would be given again to make the same link.
Result<std::string> link_target(std::string_view link);

// The absolute path of what path names, with every link on the way resolved and in the names'
// own letter case, so that two paths to one place compare equal as texts.
Result<std::string> canonical_path(std::string_view path);

}  // namespace kelvarn
