/*
 * Keeps clipboard items in a map ordered by rising id, so the first entry is the oldest and the
 * one dropped past the limit. Entries are shared pointers: a save on another thread can go on
 * reading an item the map has let go.
 */
#include "quicksave/held_items.h"

#include <utility>

namespace kelvarn {

std::uint64_t HeldItems::hold(ClipboardItem item) {
  // Ids are not reused, so a stale one finds nothing rather than a newer item.
  const std::uint64_t id = next_id_++;
  items_.emplace(id, std::make_shared<ClipboardItem>(std::move(item)));
  while (items_.size() > kLimit) items_.erase(items_.begin());
  return id;
}

std::optional<ClipboardItem> HeldItems::take(std::uint64_t id) {
  const auto found = items_.find(id);
  if (found == items_.end()) return std::nullopt;
  std::shared_ptr<ClipboardItem> held = std::move(found->second);
  items_.erase(found);
  // Other threads only ever let go of their share, so one owner seen here stays the only one.
  if (held.use_count() == 1) return std::move(*held);
  // A share is still out and may be being read, so the caller gets a copy.
  return *held;
}

const ClipboardItem* HeldItems::find(std::uint64_t id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second.get();
}

std::shared_ptr<const ClipboardItem> HeldItems::share(std::uint64_t id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second;
}

void HeldItems::forget(std::uint64_t id) {
  items_.erase(id);
}

}  // namespace kelvarn
