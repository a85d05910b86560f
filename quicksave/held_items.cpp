#include "quicksave/held_items.h"

#include <utility>

namespace kelvarn {

std::uint64_t HeldItems::hold(ClipboardItem item) {
  const std::uint64_t id = next_id_++;
  items_.emplace(id, std::move(item));
  while (items_.size() > kLimit) items_.erase(items_.begin());
  return id;
}

std::optional<ClipboardItem> HeldItems::take(std::uint64_t id) {
  const auto found = items_.find(id);
  if (found == items_.end()) return std::nullopt;
  ClipboardItem item = std::move(found->second);
  items_.erase(found);
  return item;
}

const ClipboardItem* HeldItems::find(std::uint64_t id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : &found->second;
}

void HeldItems::forget(std::uint64_t id) {
  items_.erase(id);
}

}  // namespace kelvarn
