#pragma once

// Items the host keeps between showing them and saving them: copied files the user is asked
// about, a pasted image in the save dialog, and drops the page has yet to place. The page holds
// only a number; the paths and pixels stay here.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/clipboard_item.h"

namespace kelvarn {

class HeldItems {
 public:
  // Beyond this many, the oldest is let go: a page that never answers cannot make them pile up.
  static constexpr std::size_t kLimit = 16;

  std::uint64_t hold(ClipboardItem item);
  // The item, which is let go; nullopt when it is not held (taken, forgotten or let go).
  std::optional<ClipboardItem> take(std::uint64_t id);
  // The item, still held; null when it is not.
  const ClipboardItem* find(std::uint64_t id) const;
  // The same, shared with a save that runs on another thread: it stays alive for that save
  // whatever happens here meanwhile.
  std::shared_ptr<const ClipboardItem> share(std::uint64_t id) const;
  void forget(std::uint64_t id);
  std::size_t size() const { return items_.size(); }

 private:
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, std::shared_ptr<ClipboardItem>> items_;
};

}  // namespace kelvarn
