#pragma once

#include <chrono>
#include <functional>

#include "platform/clipboard_reader.h"

namespace kelvarn {

// Reads the image or item on the X11 CLIPBOARD selection without ever blocking the main loop:
// image/png first, then if need be the target list and the chosen entry, each an asynchronous
// conversion.
// An owner that has not delivered within the time bound counts as no image; its transfer is ended
// there, so a late or endless answer is not taken in.
class GtkClipboardReader final : public ClipboardReader {
 public:
  explicit GtkClipboardReader(std::chrono::milliseconds bound = std::chrono::seconds(2));

  void read_image(std::function<void(Result<ClipboardImage>)> done) override;
  void read_item(std::function<void(Result<ClipboardItem>)> done) override;
  void read_item_to_save(std::function<void(Result<ClipboardItem>)> done) override;
  void release_moved_files(const ClipboardFiles& moved) override;

 private:
  void read_any_item(std::function<void(Result<ClipboardItem>)> done, PixelNeed pixels);

  std::chrono::milliseconds bound_;
};

}  // namespace kelvarn
