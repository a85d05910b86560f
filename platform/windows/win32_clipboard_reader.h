#pragma once

#include <functional>

#include "platform/clipboard_reader.h"

namespace kelvarn {

// Reads the image on the Windows clipboard at once, on the calling thread: the registered "PNG"
// entry if there is one (the bitmap is then never consulted), else CF_DIBV5. The clipboard is
// opened without an owner window and is closed again before the image is decoded.
// read_item takes, in this order, that image, the files copied in Explorer (CF_HDROP) or text
// (CF_UNICODETEXT).
class Win32ClipboardReader final : public ClipboardReader {
 public:
  void read_image(std::function<void(Result<ClipboardImage>)> done) override;
  void read_item(std::function<void(Result<ClipboardItem>)> done) override;
};

// The same reads, returning their results: what read_image and read_item hand to their callbacks.
Result<ClipboardImage> read_clipboard_image();
Result<ClipboardItem> read_clipboard_item();

}  // namespace kelvarn
