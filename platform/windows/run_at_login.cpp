/*
 * Keeps the start at login in two registry values of the same name under the current user: the
 * command in the Run key and the system list's switch in the approved key. Reading needs the first
 * present and the second not switched off. Writing changes the Run value first and clears the
 * switch only once that has worked.
 */
#include "platform/windows/run_at_login.h"

#include <windows.h>

#include <vector>

#include "platform/os_error.h"

namespace kelvarn {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovedKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// The registry calls return their error code directly, so it is passed in rather than taken from
// GetLastError.
Error registry_error(LSTATUS status) {
  return make_error("The start at login could not be changed: " +
                    os_error_text(static_cast<int>(status)));
}

// The system's list writes 12 bytes: a state whose lowest bit marks a switch-off, then the time.
bool switched_off_in_system_list() {
  BYTE state[16] = {};
  DWORD size = sizeof state;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kApprovedKey, kRunValueName,
                                      RRF_RT_REG_BINARY, nullptr, state, &size);
  // A value that is absent or can't be read counts as not switched off. A first byte of 3 is odd
  // and means off; 2 means on.
  return status == ERROR_SUCCESS && size > 0 && (state[0] & 1) != 0;
}

// A value that is already gone counts as deleted, so turning the start off twice succeeds.
LSTATUS delete_value(const wchar_t* key, const wchar_t* name) {
  const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace

std::wstring run_at_login_command() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit returns the full buffer size, so only a smaller length proves it
    // whole; otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < path.size()) {
      return L"\"" + std::wstring(path.data(), length) + L"\"";
    }
    path.resize(path.size() * 2);
  }
}

Result<bool> runs_at_login() {
  DWORD size = 0;
  // An expandable string counts too: only its presence matters, so it is not expanded.
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName,
                   RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) {
    return make_error("The start at login could not be read: " +
                      os_error_text(static_cast<int>(status)));
  }
  return !switched_off_in_system_list();
}

Result<void> set_run_at_login(bool on, const std::wstring& command) {
  if (!on) {
    if (const LSTATUS status = delete_value(kRunKey, kRunValueName); status != ERROR_SUCCESS) {
      return registry_error(status);
    }
    (void)delete_value(kApprovedKey, kRunValueName);
    return success();
  }
  // The size is in bytes and includes the closing NUL: a command of 10 characters takes 22.
  const auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, REG_SZ, command.c_str(), bytes);
  if (status != ERROR_SUCCESS) return registry_error(status);
  (void)delete_value(kApprovedKey, kRunValueName);
  return success();
}

}  // namespace kelvarn
