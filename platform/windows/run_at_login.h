#pragma once

// Start at login on Windows: a value under the user's Run key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run), the place the system's own "Startup apps"
// lists and lets the user switch off. That list keeps its switch under StartupApproved\Run.

#include <string>

#include "common/result.h"

namespace kelvarn {

// The Run value's name: what the system's list of startup apps shows.
inline constexpr wchar_t kRunValueName[] = L"Kelvarn";

// The command the value holds: this program's own path, quoted.
std::wstring run_at_login_command();

// Whether the value is there and the user has not switched it off in the system's list.
Result<bool> runs_at_login();

// Writes the value with the command, or removes it. Turning it on also drops a switch-off the
// user made in the system's list earlier, since this is the newer wish.
Result<void> set_run_at_login(bool on, const std::wstring& command);

}  // namespace kelvarn
