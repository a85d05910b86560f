#pragma once

// The clipboard as the Wayland compositor holds it, through its data-control protocol
// (ext-data-control-v1, else wlr-data-control-unstable-v1). The program's window talks X11
// through XWayland, and on some desktops that side hears of a new clipboard only while one of its
// windows has the focus; this client hears of every one. It has its own connection to the
// compositor, served on the main loop.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/clipboard_reader.h"
#include "platform/clipboard_watcher.h"
#include "platform/linux/bounded_fd_read.h"

namespace kelvarn {

struct DataControlOptions {
  // The compositor's socket, as WAYLAND_DISPLAY names it; empty: the default.
  std::string display_name;
  // The X11 reader's time bound (an owner that has not delivered by then counts as silent), and
  // a size bound: an owner that sends more is cut off.
  ReadBounds bounds{256UL * 1024 * 1024, std::chrono::seconds(2)};
  // Whether the clipboard's content now is this program's own copy (it came through XWayland);
  // such a change is not reported to the watch. Unset: none is.
  std::function<bool()> is_own_copy;
};

class DataControlClipboard final : public ClipboardReader, public ClipboardWatcher {
 public:
  // Fails, saying why, when there is no compositor to reach or it offers neither protocol.
  static Result<std::unique_ptr<DataControlClipboard>> connect(DataControlOptions options);

  ~DataControlClipboard() override;
  DataControlClipboard(const DataControlClipboard&) = delete;
  DataControlClipboard& operator=(const DataControlClipboard&) = delete;

  void read_image(std::function<void(Result<ClipboardImage>)> done) override;
  void read_item(std::function<void(Result<ClipboardItem>)> done) override;
  void read_item_to_save(std::function<void(Result<ClipboardItem>)> done) override;

  Result<void> start(std::function<void()> on_change) override;
  void stop() override;

  // The protocol's manager in use, e.g. "ext_data_control_manager_v1".
  std::string_view protocol() const;

  struct Connection;

 private:
  explicit DataControlClipboard(std::unique_ptr<Connection> connection);
  void read_any_item(std::function<void(Result<ClipboardItem>)> done, PixelNeed pixels);
  std::unique_ptr<Connection> connection_;
};

}  // namespace kelvarn
