#pragma once

// Adding files and folders to a user's folder without ever replacing what is there: the content
// is written first, then given the first free name (free_name.h) in one exclusive step, so a file
// that appears under that name meanwhile is skipped, never overwritten, and nobody sees a
// half-written file under the final name.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/free_name.h"

namespace kelvarn {

// Called with each candidate name just before the exclusive step tries it. Lets a caller (a test)
// put a file there at the worst moment; unset in the program.
using BeforeClaim = std::function<void(const std::string& candidate)>;

// One exclusive try at a candidate name: the name claimed, or an error with `taken` set when
// something is already there under that name.
using ClaimAttempt = std::function<Result<std::string>(const std::string& candidate, bool& taken)>;

// Tries the numbered names of parts (free_name.h) with attempt until one is not taken.
Result<std::string> first_free_name(const NameParts& parts, const BeforeClaim& before_claim,
                                    const ClaimAttempt& attempt);

// The name of a hidden file that stands in until a name is claimed: ".kelvarn-part-" and ten
// random letters and digits.
std::string part_file_name();

// Whether name has the form of part_file_name()'s names.
bool is_part_file_name(std::string_view name);

// A part file nothing has written to for this long was left by a save that never finished (the
// program ended in the middle of it): no save of ours runs for a day.
constexpr std::chrono::hours kStalePartFileAge{24};

// Removes the part files in folder last written before `stale_before`: files only, never a
// folder or a link of such a name, and never one a running save still holds open where the
// system can tell. Returns how many went; a folder that cannot be read counts as none.
int remove_stale_part_files(const std::string& folder,
                            std::chrono::system_clock::time_point stale_before);

// remove_stale_part_files with kStalePartFileAge, once per folder for the program's life: a
// folder that has saves going through part files is looked through when its first one starts.
void remove_stale_part_files_once(const std::string& folder);

// A file being written into a folder under no name yet.
class NewFile {
 public:
  NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;
  ~NewFile();  // an unpublished file is removed

  // Starts an unnamed file in folder; mode as for open(2), before the umask.
  static Result<NewFile> start(const std::string& folder, unsigned mode = 0666);

  // A C runtime descriptor on every system, for the copies that write through it.
  int fd() const { return fd_; }
  Result<void> append(std::span<const std::uint8_t> bytes);
  // Closes the file and gives it the first free name after `name`; returns the name taken.
  Result<std::string> publish(std::string_view name, const BeforeClaim& before_claim = {});
  // Closes the file under exactly `name` if that name is free; false (and the file kept
  // unpublished) when something is there.
  Result<bool> publish_as(std::string_view name);

 private:
  bool pending() const;  // written or being written, and not yet under a name
  Result<std::string> claim(const std::string& candidate, bool& taken);
  void discard();

  std::string folder_;
  // The hidden file that stands in until the name is claimed: always on Windows, on Linux only
  // where the folder has no unnamed files.
  std::string hidden_path_;
  int fd_ = -1;
};

// Writes the bytes as a new file in folder under the first free name after `name`.
Result<std::string> write_new_file(const std::string& folder, std::string_view name,
                                   std::span<const std::uint8_t> bytes,
                                   const BeforeClaim& before_claim = {});

// Creates a new empty folder in folder under the first free name after `name`; mode as for
// mkdir(2), before the umask, where the system has modes.
Result<std::string> create_new_folder(const std::string& folder, std::string_view name,
                                      const BeforeClaim& before_claim = {}, unsigned mode = 0777);

// Creates a symbolic link to target in folder under the first free name after `name` (whole, as
// for folders).
Result<std::string> create_new_link(const std::string& folder, std::string_view name,
                                    const std::string& target,
                                    const BeforeClaim& before_claim = {});

// Moves the file, folder or link at source into folder under the first free name after `name`
// (whole for a folder, as create_new_folder names it), in one step of the file system that never
// replaces anything. nullopt, with nothing done, when that step cannot be taken there (the two
// are on different file systems): the caller copies instead.
Result<std::optional<std::string>> move_to_free_name(const std::string& source,
                                                     const std::string& folder,
                                                     std::string_view name, bool is_folder,
                                                     const BeforeClaim& before_claim = {});

}  // namespace kelvarn
