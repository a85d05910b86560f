/*
 * Hands work from other threads to the main thread through a hidden window. post_to_main_loop
 * moves the task to the heap and posts its pointer as a window message; task_proc, called by
 * whichever loop dispatches messages, runs and frees it. The window belongs to the thread that ran
 * init_main_loop, so tasks run there, and a task posted before that call is dropped.
 */
#include "shell/win32/message_loop.h"

#include <windows.h>

#include <atomic>
#include <memory>

namespace kelvarn {
namespace {

constexpr UINT kRunTask = WM_APP + 1;
constexpr wchar_t kClassName[] = L"KelvarnMainLoop";

std::atomic<HWND> task_window{nullptr};
DWORD main_thread_id = 0;

// A message-only window rather than thread messages: those are lost in modal loops.
LRESULT CALLBACK task_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTask) {
    // Ownership of the pointer passes back here, so the task is freed even when it throws.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    try {
      (*task)();
    } catch (...) {
      // One task's failure must not end the loop.
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void init_main_loop() {
  if (task_window.load() != nullptr) return;
  main_thread_id = GetCurrentThreadId();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = task_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
  task_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                window_class.hInstance, nullptr);
}

bool on_main_thread() {
  return GetCurrentThreadId() == main_thread_id;
}

void post_to_main_loop(std::function<void()> task) {
  auto* held = new std::function<void()>(std::move(task));
  const HWND window = task_window.load();
  // Once queued, the task belongs to task_proc; it is still owned here only when nothing was
  // queued.
  if (window == nullptr || !PostMessageW(window, kRunTask, 0, reinterpret_cast<LPARAM>(held))) {
    delete held;
  }
}

}  // namespace kelvarn
