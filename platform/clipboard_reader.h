#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "platform/clipboard_item.h"

namespace kelvarn {

// Failures of a read that found nothing to take: no image offered, or no clipboard to ask. Any
// other failure is an image that is there but cannot be taken.
inline constexpr std::string_view kNoClipboardImage = "The clipboard holds no image";
inline constexpr std::string_view kNoClipboard = "There is no clipboard without a display";
inline constexpr std::string_view kClipboardNotAsked = "The clipboard cannot be asked";
inline constexpr std::string_view kClipboardOwnerSilent =
    "The clipboard owner did not answer in time";

class ClipboardReader {
 public:
  virtual ~ClipboardReader() = default;
  // Calls done exactly once, on the main loop, with the image or a failure
  // (no image, unreadable data, no answer within the time bound).
  virtual void read_image(std::function<void(Result<ClipboardImage>)> done) = 0;
  // The same for the one clipboard item (clipboard_item.h). Readers that know only images hand
  // on what read_image gives.
  virtual void read_item(std::function<void(Result<ClipboardItem>)> done) {
    read_image([done = std::move(done)](Result<ClipboardImage> image) {
      if (!image) return done(make_error(image.error()));
      done(ClipboardItem{std::move(image).value()});
    });
  }
  // read_item for a save: an image may come without pixels (PixelNeed::UnlessFileKept).
  // Readers that cannot leave them out hand on what read_item gives.
  virtual void read_item_to_save(std::function<void(Result<ClipboardItem>)> done) {
    read_item(std::move(done));
  }
  // The files of a cut have been moved: a clipboard that still offers that very cut is emptied,
  // as file managers do once a cut is pasted (its list names files that are gone). Main loop
  // only; readers that cannot empty the clipboard leave it as it is.
  virtual void release_moved_files(const ClipboardFiles& moved) { (void)moved; }
};

}  // namespace kelvarn
