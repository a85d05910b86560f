#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"
#include "platform/clipboard_item.h"

namespace kelvarn {

// The failures every reader shares, one text each. Those that found nothing to take: no image
// offered, nothing the program can save, no clipboard to ask, or an owner that never answered.
inline constexpr std::string_view kNoClipboardImage = "The clipboard holds no image";
inline constexpr std::string_view kNothingToSave = "The clipboard holds nothing to save";
inline constexpr std::string_view kNoClipboard = "There is no clipboard without a display";
inline constexpr std::string_view kClipboardNotAsked = "The clipboard cannot be asked";
inline constexpr std::string_view kClipboardOwnerSilent =
    "The clipboard owner did not answer in time";
// Text that is offered but empty.
inline constexpr std::string_view kNoClipboardText = "The clipboard holds no text";

inline Error clipboard_error(ErrorCode code, std::string_view text) {
  return make_error(code, std::string(text));
}
inline Error no_clipboard_image() {
  return clipboard_error(ErrorCode::nothing_on_clipboard, kNoClipboardImage);
}
inline Error nothing_to_save() {
  return clipboard_error(ErrorCode::nothing_on_clipboard, kNothingToSave);
}
inline Error no_clipboard() {
  return clipboard_error(ErrorCode::no_clipboard, kNoClipboard);
}
inline Error clipboard_not_asked() {
  return clipboard_error(ErrorCode::no_clipboard, kClipboardNotAsked);
}
inline Error clipboard_owner_silent() {
  return clipboard_error(ErrorCode::timed_out, kClipboardOwnerSilent);
}
inline Error no_clipboard_text() {
  return clipboard_error(ErrorCode::unusable_item, kNoClipboardText);
}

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
      if (!image) return done(image.failure());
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
