#pragma once

// Which of the clipboard owner's targets becomes the one clipboard item, and how its bytes are
// read. Free of GTK so that it can be tested without a display.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"
#include "platform/clipboard_item.h"
#include "platform/linux/clipboard_image_decoder.h"

namespace kelvarn {

enum class ClipboardItemKind { Image, CopiedFiles, UriList, Utf8Text, Latin1Text };

struct ClipboardItemTarget {
  std::string name;
  ClipboardItemKind kind = ClipboardItemKind::Image;
  ClipboardImageTarget image;  // for kind Image
};

// An image (as pick_image_target chooses), else a file list (the file managers' own target before
// the generic URI list), else text (UTF-8 targets before Latin-1 ones). nullopt when none is
// offered.
std::optional<ClipboardItemTarget> pick_item_target(std::span<const std::string> offered,
                                                    std::span<const std::string> readable);

// The owner's bytes for the target as the one item. Text that is not valid UTF-8 keeps its valid
// parts, with U+FFFD in place of each bad sequence; text with nothing in it is an error.
Result<ClipboardItem> decode_clipboard_item(const ClipboardItemTarget& target,
                                            std::span<const std::uint8_t> bytes,
                                            PixelNeed need = PixelNeed::Always);

}  // namespace kelvarn
