#include "quicksave/saved_files.h"

#include <utility>

namespace kelvarn {

std::uint64_t SavedFiles::remember(std::string path) {
  const std::uint64_t id = next_id_++;
  paths_.emplace(id, std::move(path));
  while (paths_.size() > kLimit) paths_.erase(paths_.begin());
  return id;
}

const std::string* SavedFiles::path(std::uint64_t id) const {
  const auto found = paths_.find(id);
  return found == paths_.end() ? nullptr : &found->second;
}

}  // namespace kelvarn
