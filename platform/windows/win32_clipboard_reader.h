#pragma once

#include <functional>

#include "platform/clipboard_reader.h"

namespace kelvarn {

// Reads the image on the Windows clipboard at once, on the calling thread: the registered "PNG"
// entry if there is one (the bitmap is then never consulted), else CF_DIBV5. The clipboard is
// opened without an owner window and is closed again before the image is decoded.
class Win32ClipboardReader final : public ClipboardReader {
 public:
  void read_image(std::function<void(Result<ClipboardImage>)> done) override;
};

// The same read, returning its result: what read_image hands to its callback.
Result<ClipboardImage> read_clipboard_image();

}  // namespace kelvarn
