#include "platform/windows/win32_notifier.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "platform/windows/message_window.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

constexpr const wchar_t* kWindowClass = L"Kelvarn.Notices";
constexpr UINT kIconId = 1;

// N - 1 leaves room for the NUL, which the extra unit taken from c_str brings along: a field of 64
// units gets at most 63 of text.
template <std::size_t N>
void copy_into(wchar_t (&field)[N], const std::string& text) {
  const std::wstring value = wide_prefix(text, N - 1);
  std::wmemcpy(field, value.c_str(), value.size() + 1);
}

// The program's own icon (its resources give it the id the system looks up for an
// application), else the system's icon for programs.
HICON program_icon() {
  if (const HICON own = LoadIconW(GetModuleHandleW(nullptr), IDI_APPLICATION)) return own;
  return LoadIconW(nullptr, IDI_APPLICATION);
}

}  // namespace

// The file manager is held by reference and must outlive the Tray.
struct Win32Notifier::Tray {
  explicit Tray(FileManager& files) : file_manager(files) {}

  FileManager& file_manager;
  std::unique_ptr<MessageWindow> window;
  bool icon_shown = false;
  SavedNotice last;

  // The window and the id together name the icon to the shell, so adding, changing and deleting it
  // must use the same pair. The window must exist.
  NOTIFYICONDATAW icon_data() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window->handle();
    data.uID = kIconId;
    return data;
  }

  bool show_icon() {
    if (icon_shown) return true;
    NOTIFYICONDATAW data = icon_data();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kNoticeIconMessage;
    data.hIcon = program_icon();
    copy_into(data.szTip, "Kelvarn");
    if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
    data.uVersion = NOTIFYICON_VERSION_4;
    // Must follow each NIM_ADD; on_message relies on the event layout this version brings.
    Shell_NotifyIconW(NIM_SETVERSION, &data);
    icon_shown = true;
    return true;
  }

  void hide_icon() {
    // Also covers a Tray that never showed a notice, whose window is still null.
    if (!icon_shown) return;
    NOTIFYICONDATAW data = icon_data();
    Shell_NotifyIconW(NIM_DELETE, &data);
    icon_shown = false;
  }

  // With version 4 the event is in the low word of lparam.
  bool on_message(UINT message, LPARAM lparam) {
    if (message != kNoticeIconMessage) return false;
    switch (LOWORD(lparam)) {
      case NIN_BALLOONUSERCLICK:
      // A click on the icon itself counts like one on the balloon.
      case WM_LBUTTONUP:
        hide_icon();
        if (!last.folder.empty()) (void)file_manager.open_folder(last.folder);
        break;
      case NIN_BALLOONTIMEOUT:
        hide_icon();
        break;
      default:
        break;
    }
    return true;
  }
};

Win32Notifier::Win32Notifier(FileManager& file_manager)
    : tray_(std::make_unique<Tray>(file_manager)) {}

Win32Notifier::~Win32Notifier() {
  tray_->hide_icon();
}

void Win32Notifier::notify(const SavedNotice& notice) {
  show(notice, notice.body.empty() ? notice.file_path : notice.body, NIIF_INFO);
}

// A failure's notice opens nothing when clicked.
void Win32Notifier::notify_failure(const FailureNotice& notice) {
  show(SavedNotice{notice.summary, notice.body, {}, {}}, notice.body, NIIF_ERROR);
}

void Win32Notifier::show(const SavedNotice& notice, const std::string& text, unsigned long kind) {
  Tray& tray = *tray_;
  const Result<void> made = ensure_message_window(
      tray.window, kWindowClass,
      [&tray](UINT message, WPARAM, LPARAM lparam) { return tray.on_message(message, lparam); });
  if (!made || !tray.show_icon()) return;
  tray.last = notice;
  NOTIFYICONDATAW data = tray.icon_data();
  data.uFlags = NIF_INFO;
  copy_into(data.szInfoTitle, notice.summary);
  copy_into(data.szInfo, text);
  data.dwInfoFlags = kind;
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

}  // namespace kelvarn
