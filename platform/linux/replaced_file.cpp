#include "platform/replaced_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <thread>
#include <utility>

namespace kelvarn {

ReplacedFile ReplacedFile::hold(const std::filesystem::path& path) {
  // A path-only descriptor pins the file without opening it for reading: no permission is
  // needed and a FIFO or device put there cannot block the save.
  return ReplacedFile(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

ReplacedFile::ReplacedFile(ReplacedFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

ReplacedFile& ReplacedFile::operator=(ReplacedFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

ReplacedFile::~ReplacedFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void ReplacedFile::release_in_background() {
  if (descriptor_ < 0) return;
  const int descriptor = std::exchange(descriptor_, -1);
  try {
    std::thread([descriptor] { ::close(descriptor); }).detach();
  } catch (const std::exception&) {
    // No thread to spare: pay for the release here instead.
    ::close(descriptor);
  }
}

}  // namespace kelvarn
