#pragma once

// Runs the thread's messages the way the program's loop would, for tests that drive windows.

#include <windows.h>

#include <chrono>
#include <functional>

namespace kelvarn::windows_test {

inline void pump_messages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps until done() holds or the bound passes; returns whether it held.
inline bool pump_until(const std::function<bool()>& done,
                       std::chrono::milliseconds bound = std::chrono::seconds(30)) {
  const auto give_up = std::chrono::steady_clock::now() + bound;
  for (;;) {
    pump_messages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// Pumps for the whole time: whatever is already on its way arrives and is handled, for tests
// that then check that something did not happen.
inline void pump_for(std::chrono::milliseconds time) {
  pump_until([] { return false; }, time);
}

}  // namespace kelvarn::windows_test
