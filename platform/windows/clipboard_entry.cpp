#include "platform/windows/clipboard_entry.h"

#include "codec/dib_decoder.h"
#include "platform/clipboard_png.h"

namespace kelvarn {

Result<ClipboardImage> decode_clipboard_entry(ClipboardEntry entry,
                                              std::span<const std::uint8_t> bytes) {
  switch (entry) {
    case ClipboardEntry::kPng:
      return read_clipboard_png(bytes);
    case ClipboardEntry::kDibV5:
      if (bytes.size() < kDibV5HeaderSize) {
        return make_error("The clipboard bitmap is shorter than its header");
      }
      // The codec reads a 32-bit BI_RGB bitmap with the alpha mask 0xFF000000 as bit fields.
      return pixels_only(decode_dib_rgba8(bytes));
  }
  return make_error("The clipboard entry kind is unknown");
}

}  // namespace kelvarn
