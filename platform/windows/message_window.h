#pragma once

// A hidden message-only window that hands the messages it receives to a function: how system
// notices (hot keys, clipboard changes) reach the thread that created it, through its message
// loop.

#include <windows.h>

#include <functional>
#include <memory>

#include "common/result.h"

namespace kelvarn {

class MessageWindow {
 public:
  // handler answers true for a message it took; the others get the default handling.
  using Handler = std::function<bool(UINT message, WPARAM wparam, LPARAM lparam)>;

  static Result<std::unique_ptr<MessageWindow>> create(const wchar_t* class_name, Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND handle() const { return window_; }

 private:
  explicit MessageWindow(Handler handler) : handler_(std::move(handler)) {}
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  Handler handler_;
  HWND window_ = nullptr;
};

// Makes the window in `slot` unless it is there already.
Result<void> ensure_message_window(std::unique_ptr<MessageWindow>& slot, const wchar_t* class_name,
                                   MessageWindow::Handler handler);

}  // namespace kelvarn
