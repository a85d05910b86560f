#pragma once

// A fresh folder under the temporary folder for one test, removed with everything in it after.

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kelvarn::windows_test {

class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    static unsigned counter = 0;
    // A folder an earlier run could not remove (Wine reuses process ids) is passed over.
    do {
      path_ = std::filesystem::path(std::wstring(base, length)) /
              (L"kelvarn-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter));
    } while (!std::filesystem::create_directories(path_));
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path as the commands take it: UTF-8 with backslashes.
  std::string utf8() const { return utf8(path_); }
  static std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

 private:
  std::filesystem::path path_;
};

// The decimal code at the end of an OS error text: "... (os error 3)" gives 3, anything else -1.
inline int os_error_code(const std::string& text) {
  const std::string marker = "(os error ";
  const std::size_t at = text.rfind(marker);
  if (at == std::string::npos || text.back() != ')') return -1;
  return std::stoi(text.substr(at + marker.size()));
}

}  // namespace kelvarn::windows_test
