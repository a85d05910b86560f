#include "platform/os_error.h"

#include <windows.h>

#include <iterator>
#include <string_view>

#include "platform/windows/last_error.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// The system's message in the user's language; messages end with a line break, which goes.
std::string system_message(DWORD code) {
  wchar_t buffer[2048];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
  std::wstring_view message(buffer, length);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'\t')) {
    message.remove_suffix(1);
  }
  if (message.empty()) return "Unknown error";
  return wide_to_utf8(message);
}

}  // namespace

std::string os_error_text(int code) {
  // Windows codes are unsigned; the few above INT_MAX arrive here wrapped and are unwrapped.
  const auto unsigned_code = static_cast<DWORD>(code);
  std::string text = system_message(unsigned_code);
  text += " (os error ";
  text += std::to_string(code);
  text += ')';
  return text;
}

Error last_error() {
  return make_error(os_error_text(static_cast<int>(GetLastError())));
}

}  // namespace kelvarn
