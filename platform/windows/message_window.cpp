#include "platform/windows/message_window.h"

#include "platform/windows/last_error.h"

namespace kelvarn {

Result<std::unique_ptr<MessageWindow>> MessageWindow::create(const wchar_t* class_name,
                                                             Handler handler) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassExW(&window_class);  // fails harmlessly once the class exists
  std::unique_ptr<MessageWindow> made(new MessageWindow(std::move(handler)));
  made->window_ = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  window_class.hInstance, made.get());
  if (!made->window_) return last_error();
  return made;
}

Result<void> ensure_message_window(std::unique_ptr<MessageWindow>& slot, const wchar_t* class_name,
                                   MessageWindow::Handler handler) {
  // A filled slot keeps its window and its handler; the new handler is dropped.
  if (slot) return success();
  auto made = MessageWindow::create(class_name, std::move(handler));
  if (!made) return Error{made.error()};
  slot = std::move(made).value();
  return success();
}

MessageWindow::~MessageWindow() {
  // Members outlive this body, so handler_ still receives the messages DestroyWindow sends. It
  // must run on the thread that created the window.
  if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK MessageWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->handler_ && self->handler_(message, wparam, lparam)) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kelvarn
