/*
 * Builds the byte contents of clipboard entries and hands them to the system in movable global
 * memory blocks. The builders return plain byte vectors, which a caller pairs with a format number
 * and passes to put_on_clipboard, so entries can be combined, reordered or damaged before they
 * reach the clipboard.
 */
#include "clipboard_fill.h"

#include <gtest/gtest.h>
// DROPFILES
#include <shlobj.h>

#include <cstring>

#include "codec/png_encoder.h"

namespace kelvarn::windows_test {

UINT png_format() {
  return RegisterClipboardFormatW(L"PNG");
}

std::vector<std::uint8_t> png_of(const RgbaImage& image) {
  Result<std::vector<std::uint8_t>> png = encode_png_rgba8(image.width, image.height, image.pixels);
  return png ? std::move(*png) : std::vector<std::uint8_t>{};
}

void put_on_clipboard(const std::vector<Entry>& entries) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  for (const auto& [format, bytes] : entries) {
    // A movable block of size zero would be a discarded one with nothing to lock, so an empty
    // entry gets one byte.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    ASSERT_NE(memory, nullptr);
    if (!bytes.empty()) {
      std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
      GlobalUnlock(memory);
    }
    // Once this succeeds the system owns the block, so it must not be freed here.
    EXPECT_NE(SetClipboardData(format, memory), nullptr) << format;
  }
  ASSERT_TRUE(CloseClipboard());
}

std::vector<std::uint8_t> text_entry(const wchar_t* text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  return {bytes, bytes + (std::wcslen(text) + 1) * sizeof(wchar_t)};
}

std::vector<std::uint8_t> drop_entry(const std::vector<std::wstring>& names, bool wide,
                                     std::size_t cut) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = wide ? TRUE : FALSE;
  std::vector<std::uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  for (const std::wstring& name : names) {
    if (wide) {
      const auto* first = reinterpret_cast<const std::uint8_t*>(name.c_str());
      bytes.insert(bytes.end(), first, first + (name.size() + 1) * sizeof(wchar_t));
    } else {
      for (const wchar_t c : name) bytes.push_back(static_cast<std::uint8_t>(c));
      bytes.push_back(0);
    }
  }
  bytes.resize(bytes.size() + (wide ? sizeof(wchar_t) : 1), 0);
  // cut must not exceed the size, or the subtraction wraps. With wide names a cut of 4 removes the
  // list's closing NUL and the last name's own, two bytes each.
  bytes.resize(bytes.size() - cut);
  return bytes;
}

}  // namespace kelvarn::windows_test
