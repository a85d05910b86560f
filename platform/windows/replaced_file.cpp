// Nothing is held on Windows (see platform/replaced_file.h): a move over a file that is open
// fails there, whatever sharing the open allowed.

#include "platform/replaced_file.h"

#include <utility>

namespace kelvarn {

ReplacedFile ReplacedFile::hold(const std::filesystem::path&) {
  return ReplacedFile(-1);
}

ReplacedFile::ReplacedFile(ReplacedFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

ReplacedFile& ReplacedFile::operator=(ReplacedFile&& other) noexcept {
  descriptor_ = std::exchange(other.descriptor_, -1);
  return *this;
}

ReplacedFile::~ReplacedFile() = default;

void ReplacedFile::release_in_background() {}

}  // namespace kelvarn
