#pragma once

// Replaces a file so that readers and later starts see either the old bytes or all of the new
// ones: never a short or empty file after a crash, a kill or a full disk.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace kelvarn {

// Owner read/write only: the program's files may hold whatever the user typed. A mode must let
// the owner read: the temporary file is locked through a descriptor opened for reading.
inline constexpr mode_t kPrivateFileMode = 0600;

// How the writer refuses a target without a file name, and a second start.
inline constexpr std::string_view kNoFileName = "The file name is empty";
inline constexpr std::string_view kAlreadyWriting = "The file is already being written";

// Creates the missing parent folders, writes the bytes to a fresh temporary file next to the
// target, flushes it, renames it over the target and flushes the folder. On failure the target is
// untouched, the temporary file is gone and the error reads "<system text> (os error N)".
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   mode_t mode = kPrivateFileMode);

// The same replacement fed in pieces as they are produced, so that a large text never has to be
// held whole in memory. The target changes only in commit(); a writer dropped before it, or one
// whose write failed, leaves no temporary file behind.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  // Creates the missing parent folders and the temporary file next to the target.
  Result<void> open(const std::filesystem::path& target, mode_t mode = kPrivateFileMode);
  // Writes the bytes through to the temporary file. After a failure the temporary file is gone,
  // and every later call gives the first error again.
  Result<void> append(std::string_view bytes);
  // Flushes the temporary file, renames it over the target and flushes the folder, so that the
  // new file is on disk once this returns. A failed folder flush is reported, though the target
  // already holds the new bytes.
  Result<void> commit();

 private:
  Result<void> usable() const;
  Result<void> fail(std::string text);
  void discard();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  // Holds the temporary file's lock until the rename (see stale_temporaries.h).
  int lock_fd_ = -1;
  std::optional<std::string> failure_;
};

}  // namespace kelvarn
