#pragma once

// The "paste" plug-in: the panel's own ways of taking an item in, Ctrl+V and drops onto a
// holster, and dragging a saved file out again.
//
//   read -> null | {kind: "image", id, png} | {kind: "text", text}
//           | {kind: "files", id, files: [{name, isFolder}], cut}
//        the clipboard's one item; copied files and the image are held here under id until saved
//        or forgotten, the image at the latest until the next read
//   count {id} -> {files: [{bytes, complete}], totalBytes, complete}: what the held files hold,
//        counted off the main loop within bounds; complete false: more than bytes
//   save_image {id, folderPath, filename, onExisting, format, quality}
//        -> {saved} | {exists, canTrash}, as save_image_as answers: the held image in the format
//        asked for, from its pixels; once written it is let go
//   save {id, folderPath, holsterName, imageName, noteName}
//        -> {kind, names, failures, message, file?}: the held item into the folder, under free
//        names; file numbers the one file saved (not a folder), for drag_file (the names are for
//        showing: one that is not UTF-8 comes with U+FFFD in it)
//        files that were cut are moved, and the clipboard is emptied after
//   forget {id} -> null
//   drag_file {path} | {saved} -> null: starts dragging the file out of the window (by its
//        path, or by the number a save answered with), with the button the page was just pressed
//        with
//
// Page events: "kelvarn:drop-over" {x, y} while something from another program is dragged over
// the page (null when it leaves), and "kelvarn:dropped" {id, x, y, kind} or {error, x, y} when it
// is dropped; x and y in the page's CSS pixels. Long copies report progress as quick save does.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/clipboard_item.h"
#include "shell/plugin.h"

namespace kelvarn {

class ClipboardReader;
class Window;

struct PastePoint {
  double x = 0;
  double y = 0;
};

struct PasteServices {
  ClipboardReader* clipboard = nullptr;
  std::function<void(std::function<void()>)> post_to_main_loop;
  // Starts dragging the file at the absolute path out of the window; unset: not available.
  std::function<Result<void>(const std::string& path)> drag_file;
};

class PastePlugin final : public Plugin {
 public:
  explicit PastePlugin(PasteServices services);
  ~PastePlugin() override;

  std::string_view name() const override { return "paste"; }
  void invoke(std::string_view operation, Invocation invocation) override;
  void on_exit() override;

  // The window whose page is told about drops.
  void attach(Window* window);

  // Something from another program is being dragged over the page (nullopt: it left).
  void drop_over(std::optional<PastePoint> point);
  // It was dropped there: the item is held for the page, or the page hears why it cannot be.
  void dropped(PastePoint point, Result<ClipboardItem> item);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kelvarn
