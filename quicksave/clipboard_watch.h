#pragma once

// What watching the clipboard saves: every new item of the kinds chosen (images, or text and
// files too), never the same content twice in a row.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/clipboard_item.h"

namespace kelvarn {

struct WatchChoice {
  bool on = false;
  bool text_and_files = false;  // off: images only

  bool operator==(const WatchChoice&) const = default;
};

// Tells items apart by kind, size and a hash of their content; two items with the same
// fingerprint are taken to be the same content.
struct ItemFingerprint {
  std::size_t kind = 0;
  std::size_t size = 0;
  std::uint64_t hash = 0;

  bool operator==(const ItemFingerprint&) const = default;
};

ItemFingerprint fingerprint_of(const ClipboardItem& item);

class WatchFilter {
 public:
  void choose(WatchChoice choice) { choice_ = choice; }
  WatchChoice choice() const { return choice_; }

  // Whether the watch saves this item: on, of a kind chosen, and not the content saved last.
  // A taken item becomes the last one saved.
  bool take(const ClipboardItem& item);

 private:
  WatchChoice choice_;
  std::optional<ItemFingerprint> last_saved_;
};

}  // namespace kelvarn
