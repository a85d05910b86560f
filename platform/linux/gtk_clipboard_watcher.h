#pragma once

#include <functional>

#include "platform/clipboard_watcher.h"

namespace kelvarn {

// The CLIPBOARD selection's change of owner as the X server reports it (XFixes selection
// notify, which GTK hands on as "owner-change").
class GtkClipboardWatcher final : public ClipboardWatcher {
 public:
  GtkClipboardWatcher() = default;
  ~GtkClipboardWatcher() override;
  GtkClipboardWatcher(const GtkClipboardWatcher&) = delete;
  GtkClipboardWatcher& operator=(const GtkClipboardWatcher&) = delete;

  Result<void> start(std::function<void()> on_change) override;
  void stop() override;

 private:
  struct Connection;
  friend struct Connection;

  // The GTK clipboard object and the signal handler's id; kept opaque so that users of this
  // header need no toolkit headers.
  void* clipboard_ = nullptr;
  unsigned long handler_ = 0;
  std::function<void()> on_change_;
};

}  // namespace kelvarn
