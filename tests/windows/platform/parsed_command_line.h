#pragma once

// A command line as the system's own parser reads it into arguments.

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>
#include <vector>

namespace kelvarn::windows_test {

inline std::vector<std::wstring> parse_command_line(const std::wstring& command_line) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(command_line.c_str(), &count);
  std::vector<std::wstring> parsed;
  for (int i = 0; arguments != nullptr && i < count; ++i) parsed.emplace_back(arguments[i]);
  LocalFree(arguments);
  return parsed;
}

}  // namespace kelvarn::windows_test
