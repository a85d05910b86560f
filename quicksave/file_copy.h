#pragma once

// Copies files and folders into a folder under free names (free_file.h): never replacing
// anything there, never showing a half-copied file under its final name.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"

namespace kelvarn {

struct CopyProgress {
  std::uint64_t bytes_done = 0;
  std::uint64_t bytes_total = 0;
};

struct CopyOutcome {
  std::vector<std::string> copied;  // the names taken in the folder, one per source copied
  // One text per source that could not be copied (wholly or in part): "name: reason".
  std::vector<std::string> failures;
  // Stopped by CopyOptions::cancelled: what was not copied by then is not named in failures,
  // and no part of a file is left.
  bool cancelled = false;
};

struct CopyOptions {
  // Called now and then from the copying thread.
  std::function<void(const CopyProgress&)> on_progress;
  const std::atomic<bool>* cancelled = nullptr;
};

// The name a source is copied under: its last path part ("/a/b/" gives "b"); for a path ending
// in "." or "..", the last part of the folder it names ("/a/b/.." gives "a"). "" when there is
// none ("/", or a path that cannot be resolved).
std::string entry_name(const std::string& path);

// What a source that was itself selected is copied from: a link stands for what it leads to,
// and a path ending in "." or ".." for the folder it names (both resolved to their real path);
// anything else is itself.
Result<std::string> selected_source(const std::string& path);

// Copies each source (a file, or a folder with its contents, where links stay links; a source
// that is a link as what it leads to) into folder under its own name. Runs on the calling
// thread.
CopyOutcome copy_into_folder(const std::vector<std::string>& sources, const std::string& folder,
                             const CopyOptions& options = {});

}  // namespace kelvarn
