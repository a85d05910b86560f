#pragma once

// Which of the clipboard owner's targets becomes the one clipboard item, and how its bytes are
// read. Free of GTK so that it can be tested without a display.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// The targets a drop is read from, best first: an image (as pick_image_target chooses), the file
// lists, a picture's bytes under a target that does not name their format (a web browser drags a
// picture as application/octet-stream beside its web address), then the text targets. A drop
// asks for the next one only while may_try_next allows it.
std::vector<ClipboardItemTarget> pick_drop_targets(std::span<const std::string> offered,
                                                   std::span<const std::string> readable);

// Whether a drop may go on to its next target after `target` answered with `bytes` that did not
// make an item: not once the bytes are a picture, so that a picture that cannot be saved fails
// with its own reason and never becomes a note of its address.
bool may_try_next(const ClipboardItemTarget& target, std::span<const std::uint8_t> bytes);

// The owner's bytes for the target as the one item. Text that is not valid UTF-8 keeps its valid
// parts, with U+FFFD in place of each bad sequence and each NUL (NULs at the end are a
// terminator, left out); text with nothing in it is an error.
Result<ClipboardItem> decode_clipboard_item(const ClipboardItemTarget& target,
                                            std::span<const std::uint8_t> bytes,
                                            PixelNeed need = PixelNeed::Always);

}  // namespace kelvarn
