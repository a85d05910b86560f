// The reader against Wine's real clipboard, filled by this program.

#include "platform/windows/win32_clipboard_reader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codec/png_encoder.h"
#include "test_images.h"

namespace kelvarn {
namespace {

using windows_test::dibv5_of;
using windows_test::expect_same_image;
using windows_test::opaque_pattern;
using windows_test::translucent_pattern;

using Entry = std::pair<UINT, std::vector<std::uint8_t>>;

UINT png_format() {
  return RegisterClipboardFormatW(L"PNG");
}

std::vector<std::uint8_t> png_of(const RgbaImage& image) {
  Result<std::vector<std::uint8_t>> png = encode_png_rgba8(image.width, image.height, image.pixels);
  return png ? std::move(*png) : std::vector<std::uint8_t>{};
}

// Replaces the clipboard's contents with the entries, in order.
void put_on_clipboard(const std::vector<Entry>& entries) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  for (const auto& [format, bytes] : entries) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    ASSERT_NE(memory, nullptr);
    if (!bytes.empty()) {
      std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
      GlobalUnlock(memory);
    }
    EXPECT_NE(SetClipboardData(format, memory), nullptr) << format;
  }
  ASSERT_TRUE(CloseClipboard());
}

std::vector<std::uint8_t> text_entry(const wchar_t* text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  return {bytes, bytes + (std::wcslen(text) + 1) * sizeof(wchar_t)};
}

// A window of this thread to open the clipboard with, as another program would: an opening
// without a window does not keep other threads out.
struct OwnerWindow {
  HWND handle =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ~OwnerWindow() {
    if (handle != nullptr) DestroyWindow(handle);
  }
};

// Whether another thread can open the clipboard now, i.e. the reader has closed it.
bool clipboard_is_free() {
  bool opened = false;
  std::thread([&] {
    const OwnerWindow window;
    opened = window.handle != nullptr && OpenClipboard(window.handle) != FALSE;
    if (opened) CloseClipboard();
  }).join();
  return opened;
}

Result<ClipboardImage> read_through_interface() {
  std::optional<Result<ClipboardImage>> delivered;
  int calls = 0;
  Win32ClipboardReader reader;
  reader.read_image([&](Result<ClipboardImage> image) {
    ++calls;
    delivered.emplace(std::move(image));
  });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(clipboard_is_free());
  return delivered ? std::move(*delivered) : Result<ClipboardImage>(make_error("no call"));
}

TEST(Win32ClipboardReader, ABitmapWithAlphaArrivesAsItsExactPixels) {
  put_on_clipboard({{CF_DIBV5, dibv5_of(translucent_pattern())}});
  expect_same_image(read_through_interface(), translucent_pattern());
}

TEST(Win32ClipboardReader, ThePngEntryWinsOverTheBitmap) {
  put_on_clipboard(
      {{CF_DIBV5, dibv5_of(opaque_pattern())}, {png_format(), png_of(translucent_pattern())}});
  expect_same_image(read_through_interface(), translucent_pattern());
}

TEST(Win32ClipboardReader, ADamagedPngEntryIsAFailureEvenWithAGoodBitmap) {
  put_on_clipboard({{png_format(), {'n', 'o', 't', ' ', 'p', 'n', 'g'}},
                    {CF_DIBV5, dibv5_of(opaque_pattern())}});
  EXPECT_FALSE(read_through_interface());
}

TEST(Win32ClipboardReader, NoImageIsAFailure) {
  const struct {
    const char* what;
    std::vector<Entry> entries;
  } cases[] = {
      {"nothing", {}},
      {"text", {{CF_UNICODETEXT, text_entry(L"just text")}}},
      {"short bitmap", {{CF_DIBV5, std::vector<std::uint8_t>(100, 0)}}},
  };
  for (const auto& c : cases) {
    put_on_clipboard(c.entries);
    Result<ClipboardImage> read = read_through_interface();
    EXPECT_FALSE(read) << c.what;
  }
  put_on_clipboard({{CF_UNICODETEXT, text_entry(L"just text")}});
  EXPECT_EQ(read_clipboard_image().error(), "The clipboard holds no image");
}

TEST(Win32ClipboardReader, AClipboardHeldByAnotherThreadIsAFailure) {
  put_on_clipboard({{CF_DIBV5, dibv5_of(opaque_pattern())}});
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool held = false;
  std::thread holder([&] {
    const OwnerWindow window;
    held = window.handle != nullptr && OpenClipboard(window.handle) != FALSE;
    SetEvent(opened);
    WaitForSingleObject(release, INFINITE);
    if (held) CloseClipboard();
  });
  WaitForSingleObject(opened, INFINITE);
  EXPECT_TRUE(held);
  EXPECT_FALSE(clipboard_is_free());
  Result<ClipboardImage> read = read_clipboard_image();
  SetEvent(release);
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "The clipboard is held by another program");
  expect_same_image(read_clipboard_image(), opaque_pattern());
}

}  // namespace
}  // namespace kelvarn
