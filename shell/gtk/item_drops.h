#pragma once

// Drops from other programs onto the panel, read as the one item the clipboard also gives (an
// image, copied files or text), and files dragged out of the panel into other programs.
// Toolkit-free to include: the host's composition root uses it.

#include <functional>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/clipboard_item.h"
#include "shell/window.h"

namespace kelvarn::gtk {

struct DropPosition {
  double x = 0;  // in the page's pixels, from its top left corner
  double y = 0;
};

struct ItemDropHandlers {
  // Something that can be dropped is over the page (nullopt: it left, or cannot be dropped).
  std::function<void(std::optional<DropPosition>)> over;
  // It was dropped: the item, or why it cannot be taken.
  std::function<void(DropPosition, Result<ClipboardItem>)> dropped;
};

// The page's own drags (inside the page) stay the engine's; every other drag over one of the
// shell's windows goes to the handlers. Nothing is fetched: a web address alone is refused.
// Does nothing for other windows.
void take_item_drops(Window& window, ItemDropHandlers handlers);

// Starts dragging the file out of the window as a file list, as a file manager offers it, with
// the button that was last pressed on the window.
Result<void> drag_file_out(Window& window, const std::string& path);

}  // namespace kelvarn::gtk
