#pragma once

// Runs the test thread's message loop, as the program's main loop would, until `done` says so
// or the time is up; answers whether it was done.

#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

namespace kelvarn::testing {

inline bool pump_messages_until(const std::function<bool()>& done,
                                std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Gives whatever messages are already on their way the time to arrive and be handled.
inline void pump_messages_for(std::chrono::milliseconds time) {
  pump_messages_until([] { return false; }, time);
}

}  // namespace kelvarn::testing
