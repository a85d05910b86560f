#include "platform/windows/clipboard_entry.h"

#include "codec/dib_decoder.h"
#include "codec/png_decoder.h"

namespace kelvarn {

Result<RgbaImage> decode_clipboard_entry(ClipboardEntry entry,
                                         std::span<const std::uint8_t> bytes) {
  switch (entry) {
    case ClipboardEntry::kPng:
      return decode_png_rgba8(bytes);
    case ClipboardEntry::kDibV5:
      if (bytes.size() < kDibV5HeaderSize) {
        return make_error("The clipboard bitmap is shorter than its header");
      }
      // The codec reads a 32-bit BI_RGB bitmap with the alpha mask 0xFF000000 as bit fields.
      return decode_dib_rgba8(bytes);
  }
  return make_error("The clipboard entry kind is unknown");
}

}  // namespace kelvarn
