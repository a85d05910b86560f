#pragma once

// The file that a save is about to replace, kept open across the rename.

#include <filesystem>

namespace kelvarn {

// Renaming a new file over the old one drops the old one's last link, and the system frees its
// blocks right there, inside the rename, while the interface waits for the save. Holding the old
// file open moves that work to the moment it is released, which happens on another thread.
// Windows refuses to move a file over one that is open, and frees the blocks later by itself:
// there nothing is held.
class ReplacedFile {
 public:
  // Holds whatever is at the path now (a link itself, not its target); nothing when nothing
  // is there.
  static ReplacedFile hold(const std::filesystem::path& path);

  ReplacedFile(ReplacedFile&& other) noexcept;
  ReplacedFile& operator=(ReplacedFile&& other) noexcept;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  // Releases on the calling thread if it was not handed on.
  ~ReplacedFile();

  bool held() const { return descriptor_ >= 0; }
  // Lets go of the old file without waiting for the system to free it.
  void release_in_background();

 private:
  explicit ReplacedFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace kelvarn
