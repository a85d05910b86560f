/*
 * Converts between UTF-8 and the UTF-16 that Windows calls take, measuring with a first call and
 * filling an exactly sized string with a second. Towards UTF-16, bad input is an error; towards
 * UTF-8, a failure gives an empty string.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace kelvarn {

Result<std::wstring> utf8_to_wide(std::string_view text) {
  // The system call rejects a length of 0, so empty text is answered here.
  if (text.empty()) return std::wstring();
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return make_error("The text is too long");
  const int length = static_cast<int>(text.size());
  const int needed =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (needed <= 0) return make_error("The text is not valid UTF-8");
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  const int written =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed);
  if (written != needed) return make_error("The text is not valid UTF-8");
  return wide;
}

Result<std::wstring> wide_path(std::string_view path) {
  // Callers pass the result on through c_str(), where a NUL would cut the path short and name
  // another file.
  if (path.find('\0') != std::string_view::npos) {
    return make_error("The path must not contain a NUL byte");
  }
  Result<std::wstring> wide = utf8_to_wide(path);
  if (!wide) return make_error("The path is not valid UTF-8");
  return wide;
}

// With no flags set, an unpaired surrogate becomes U+FFFD instead of failing.
std::string wide_to_utf8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

// The limit counts UTF-16 units, not characters. Text that does not convert gives an empty string.
std::wstring wide_prefix(std::string_view text, std::size_t max_units) {
  Result<std::wstring> wide = utf8_to_wide(text);
  if (!wide) return {};
  std::wstring value = std::move(wide).value();
  if (value.size() <= max_units) return value;
  // For "a" and an emoji (3 units) with a limit of 2, the cut falls after the high surrogate and
  // moves back to 1, leaving "a".
  std::size_t cut = max_units;
  // A high surrogate left last would stand without its pair.
  if (cut > 0 && value[cut - 1] >= 0xD800 && value[cut - 1] <= 0xDBFF) --cut;
  value.resize(cut);
  return value;
}

}  // namespace kelvarn
