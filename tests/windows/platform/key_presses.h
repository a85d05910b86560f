#pragma once

// Key presses through the system's input queue (SendInput), as a keyboard gives them.

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace kelvarn::windows_test {

inline INPUT key_input(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// Presses the keys in order and lets them go in reverse, as a hand does.
inline void press_combination(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) inputs.push_back(key_input(key, false));
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) inputs.push_back(key_input(*key, true));
  ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
            inputs.size());
}

}  // namespace kelvarn::windows_test
