#include "platform/text_case.h"

#include <windows.h>

#include <climits>

#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// The length of the longest prefix that is valid UTF-8.
std::size_t valid_utf8_prefix(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size()) return at;
    const auto second = static_cast<unsigned char>(length > 1 ? text[at + 1] : 0x80);
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length > 1 && (second < low || second > high)) return at;
    for (std::size_t i = 2; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return at;
    }
    at += length;
  }
  return at;
}

std::string lower_valid(std::string_view run) {
  Result<std::wstring> wide = utf8_to_wide(run);
  if (!wide || wide->size() > static_cast<std::size_t>(INT_MAX)) return std::string(run);
  const int length = static_cast<int>(wide->size());
  // Linguistic casing with the invariant locale: the same answer on every user's machine.
  const DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
  const int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide->data(), length, nullptr, 0,
                                   nullptr, nullptr, 0);
  if (needed <= 0) return std::string(run);
  std::wstring lower(static_cast<std::size_t>(needed), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide->data(), length, lower.data(), needed, nullptr,
                nullptr, 0);
  return wide_to_utf8(lower);
}

}  // namespace

std::string unicode_lower(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  while (!text.empty()) {
    // Valid runs are lower-cased; each invalid byte is passed on as it is.
    const std::size_t valid = valid_utf8_prefix(text);
    if (valid > 0) lower += lower_valid(text.substr(0, valid));
    if (valid < text.size()) lower.push_back(text[valid]);
    text.remove_prefix(valid < text.size() ? valid + 1 : valid);
  }
  return lower;
}

}  // namespace kelvarn
