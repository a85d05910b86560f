#pragma once

// Copies files and folders into a folder under free names (free_file.h): never replacing
// anything there, never showing a half-copied file under its final name.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvarn {

struct CopyProgress {
  std::uint64_t bytes_done = 0;
  std::uint64_t bytes_total = 0;
};

struct CopyOutcome {
  std::vector<std::string> copied;  // the names taken in the folder, one per source copied
  // One text per source that could not be copied (wholly or in part): "name: reason".
  std::vector<std::string> failures;
};

struct CopyOptions {
  // Called now and then from the copying thread.
  std::function<void(const CopyProgress&)> on_progress;
  const std::atomic<bool>* cancelled = nullptr;
};

// The name a source is copied under: its last path part ("/a/b/" gives "b").
std::string entry_name(const std::string& path);

// The bytes a copy of the source would write: a file's size, a folder's files together, a link
// nothing. Unreadable parts count as nothing.
std::uint64_t tree_size(const std::string& path);

// Copies each source (a file, a folder with its contents, or a symbolic link as a link) into
// folder under its own name. Runs on the calling thread.
CopyOutcome copy_into_folder(const std::vector<std::string>& sources, const std::string& folder,
                             const CopyOptions& options = {});

}  // namespace kelvarn
