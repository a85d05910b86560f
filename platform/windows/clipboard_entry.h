#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"
#include "platform/clipboard_reader.h"

namespace kelvarn {

// The two clipboard entries the reader takes an image from.
enum class ClipboardEntry { kPng, kDibV5 };

// A version-5 bitmap header's size: a CF_DIBV5 entry shorter than this is refused.
inline constexpr std::size_t kDibV5HeaderSize = 124;

// Decodes the bytes of a "PNG" entry (a PNG file) or of a CF_DIBV5 entry (a bitmap without a file
// header) into RGBA8, rows top to bottom.
Result<ClipboardImage> decode_clipboard_entry(ClipboardEntry entry,
                                              std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
