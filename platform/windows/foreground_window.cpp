#include "platform/windows/foreground_window.h"

#include <windows.h>

namespace kelvarn {

bool foreground_is_ours() {
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(foreground, &process);
  return process == GetCurrentProcessId();
}

}  // namespace kelvarn
