#pragma once

#include <cstdint>
#include <span>

#include "codec/rgba_image.h"
#include "common/result.h"
#include "platform/clipboard_reader.h"

namespace kelvarn {

// Decodes a clipboard entry holding a PNG file; a file already in the written form is kept
// (see ClipboardImage::png) after its pixels have decoded cleanly.
Result<ClipboardImage> read_clipboard_png(std::span<const std::uint8_t> bytes);

// As read_clipboard_png, but a file kept as it came is only checked, not decoded: the image has
// its size and file and no pixels. Any other file is decoded as read_clipboard_png does.
Result<ClipboardImage> read_clipboard_png_to_save(std::span<const std::uint8_t> bytes);

// A decoded picture from any other source: there is no file worth keeping.
Result<ClipboardImage> pixels_only(Result<RgbaImage> decoded);

}  // namespace kelvarn
