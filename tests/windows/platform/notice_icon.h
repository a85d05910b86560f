#pragma once

// Whether the notification area holds the saved-file notices' icon (only an icon that is there
// can be changed), the message the system would send it, and a file manager that records the
// folders a click on a notice opens.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/file_manager.h"
#include "platform/windows/win32_notifier.h"

namespace kelvarn::windows_test {

inline HWND notice_window() {
  return FindWindowExW(HWND_MESSAGE, nullptr, L"Kelvarn.Notices", nullptr);
}

inline bool notice_icon_is_shown() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = notice_window();
  data.uID = 1;
  data.uFlags = NIF_TIP;
  return data.hWnd != nullptr && Shell_NotifyIconW(NIM_MODIFY, &data);
}

// An event of the icon (NIN_BALLOONUSERCLICK, ...) as the system would send it.
inline void send_notice_icon_event(UINT event) {
  SendMessageW(notice_window(), kNoticeIconMessage, 0, MAKELPARAM(event, 1));
}

struct RecordingFileManager final : FileManager {
  std::vector<std::string> opened;
  Result<void> open_folder(const std::string& path) override {
    opened.push_back(path);
    return success();
  }
};

}  // namespace kelvarn::windows_test
