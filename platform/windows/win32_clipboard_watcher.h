#pragma once

#include <functional>
#include <memory>

#include "platform/clipboard_watcher.h"

namespace kelvarn {

// The system's clipboard notices (AddClipboardFormatListener) on a message-only window of the
// thread that starts the watch, which must run a message loop. What this program put there
// itself, or a program it started (the web view's browser process, which does the page's
// copies), is not reported.
class Win32ClipboardWatcher final : public ClipboardWatcher {
 public:
  Win32ClipboardWatcher();
  ~Win32ClipboardWatcher() override;
  Win32ClipboardWatcher(const Win32ClipboardWatcher&) = delete;
  Win32ClipboardWatcher& operator=(const Win32ClipboardWatcher&) = delete;

  Result<void> start(std::function<void()> on_change) override;
  void stop() override;

  struct Listener;

 private:
  std::unique_ptr<Listener> listener_;
};

}  // namespace kelvarn
