#pragma once

// The two forms in which file managers put copied files on the clipboard. Both arrive from
// another program: anything that is not a well-formed local file URI is left out, and a list with
// nothing usable is an error.

#include <cstdint>
#include <span>

#include "common/result.h"
#include "platform/clipboard_item.h"

namespace kelvarn {

// text/uri-list: one URI per line (CR LF or LF), lines starting with '#' are comments.
Result<ClipboardFiles> parse_uri_list(std::span<const std::uint8_t> bytes);

// x-special/gnome-copied-files: "copy" or "cut" on the first line, then one URI per line.
Result<ClipboardFiles> parse_copied_files(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
