#pragma once

// What the clipboard holds, read once into one value: an image, a list of files, or text, in that
// order of preference. Every way of taking the clipboard in hands this value to the same saving
// code.

#include <string>
#include <variant>
#include <vector>

#include "platform/clipboard_image.h"

namespace kelvarn {

// Files copied in a file manager: absolute local paths, in the owner's order.
struct ClipboardFiles {
  std::vector<std::string> paths;
  // Cut rather than copied: the files are to be moved, and the clipboard emptied after.
  bool cut = false;
};

// Text as UTF-8.
struct ClipboardText {
  std::string text;
};

using ClipboardItem = std::variant<ClipboardImage, ClipboardFiles, ClipboardText>;

}  // namespace kelvarn
