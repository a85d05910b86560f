#include "platform/windows/win32_clipboard_watcher.h"

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include "platform/os_error.h"
#include "platform/windows/message_window.h"
#include "platform/windows/unique_handle.h"

namespace kelvarn {
namespace {

constexpr const wchar_t* kWindowClass = L"Kelvarn.ClipboardWatch";

// The process that started `process`; 0 when it cannot be told.
DWORD parent_of(DWORD process) {
  const UniqueHandle snapshot = adopt_file_handle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == process) return entry.th32ParentProcessID;
  }
  return 0;
}

// Whether the clipboard's new content came from this program or a process it started. Content
// put there without an owner window cannot be traced and counts as another program's.
bool is_own_change() {
  const HWND owner = GetClipboardOwner();
  if (!owner) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(owner, &process);
  const DWORD own = GetCurrentProcessId();
  return process == own || (process != 0 && parent_of(process) == own);
}

}  // namespace

struct Win32ClipboardWatcher::Listener {
  std::unique_ptr<MessageWindow> window;
  bool listening = false;
  std::function<void()> on_change;

  Result<void> ensure_window() {
    return ensure_message_window(window, kWindowClass, [this](UINT message, WPARAM, LPARAM) {
      if (message != WM_CLIPBOARDUPDATE) return false;
      if (on_change && !is_own_change()) on_change();
      return true;
    });
  }
};

Win32ClipboardWatcher::Win32ClipboardWatcher() : listener_(std::make_unique<Listener>()) {}

Win32ClipboardWatcher::~Win32ClipboardWatcher() {
  stop();
}

Result<void> Win32ClipboardWatcher::start(std::function<void()> on_change) {
  stop();
  if (const Result<void> made = listener_->ensure_window(); !made) return made;
  if (!AddClipboardFormatListener(listener_->window->handle())) {
    return make_error("The clipboard cannot be watched: " +
                      os_error_text(static_cast<int>(GetLastError())));
  }
  listener_->listening = true;
  listener_->on_change = std::move(on_change);
  return success();
}

void Win32ClipboardWatcher::stop() {
  if (listener_->listening) RemoveClipboardFormatListener(listener_->window->handle());
  listener_->listening = false;
  listener_->on_change = nullptr;
}

}  // namespace kelvarn
