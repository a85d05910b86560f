#pragma once

// The CF_HDROP entry that Explorer puts on the clipboard for copied files: a DROPFILES header,
// then the paths, each ended by a NUL and the list by one more, in UTF-16 or the ANSI code page.
// It comes from another program: a list that runs past the entry or names nothing is an error.

#include <cstdint>
#include <span>

#include "common/result.h"
#include "platform/clipboard_item.h"

namespace kelvarn {

Result<ClipboardFiles> parse_drop_files(std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
