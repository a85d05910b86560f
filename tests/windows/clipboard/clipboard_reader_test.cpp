// The reader against Wine's real clipboard, filled by this program.

#include "platform/windows/win32_clipboard_reader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "clipboard_fill.h"
#include "test_images.h"

namespace kelvarn {
namespace {

using windows_test::dibv5_of;
using windows_test::drop_entry;
using windows_test::Entry;
using windows_test::expect_same_image;
using windows_test::opaque_pattern;
using windows_test::png_format;
using windows_test::png_of;
using windows_test::put_on_clipboard;
using windows_test::text_entry;
using windows_test::translucent_pattern;

// A window of this thread to open the clipboard with, as another program would: an opening
// without a window does not keep other threads out.
struct OwnerWindow {
  HWND handle =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  // A window can be destroyed only by the thread that created it, so this object must be made and
  // destroyed on the same thread.
  ~OwnerWindow() {
    if (handle != nullptr) DestroyWindow(handle);
  }
};

// Whether another thread can open the clipboard now, i.e. the reader has closed it.
bool clipboard_is_free() {
  bool opened = false;
  // The thread is joined at once, so opened is written before it is read. The probe closes the
  // clipboard again, leaving it free for the next step of the test.
  std::thread([&] {
    const OwnerWindow window;
    opened = window.handle != nullptr && OpenClipboard(window.handle) != FALSE;
    if (opened) CloseClipboard();
  }).join();
  return opened;
}

// One read through the reader's interface, which must answer once and leave the clipboard closed.
template <class T>
Result<T> read_through(void (Win32ClipboardReader::*read)(std::function<void(Result<T>)>)) {
  // Stays empty if the callback is not called; the function then returns the "no call" error
  // instead of reading an empty optional.
  std::optional<Result<T>> delivered;
  int calls = 0;
  Win32ClipboardReader reader;
  (reader.*read)([&](Result<T> value) {
    // The callback writes to this function's locals by reference, so the reader has to answer
    // before read returns. A second answer would replace the first value, but the count gives it
    // away.
    ++calls;
    delivered.emplace(std::move(value));
  });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(clipboard_is_free());
  return delivered ? std::move(*delivered) : Result<T>(make_error("no call"));
}

Result<ClipboardImage> read_through_interface() {
  return read_through(&Win32ClipboardReader::read_image);
}

Result<ClipboardItem> read_item_through_interface() {
  return read_through(&Win32ClipboardReader::read_item);
}

// In the mixed case the text is put first and the files second, so position on the clipboard
// cannot be what makes the files win. The image is checked apart from the table, since it is
// compared by pixels and not by paths or a string.
TEST(Win32ClipboardReader, ReadsTheOneItemImageFirstThenFilesThenText) {
  // Both characters test the conversion to UTF-8: the u with two dots becomes C3 BC, and the
  // emoji, a surrogate pair of two wchar_t here, becomes the four bytes F0 9F 93 9D.
  const std::vector<std::uint8_t> some_text = text_entry(L"Notiz \u00fc \U0001F4DD");
  const std::vector<std::uint8_t> two_files =
      drop_entry({L"C:\\Users\\a\\report.pdf", L"C:\\Users\\a\\Fotos \u00fc"});
  const struct {
    const char* what;
    std::vector<Entry> entries;
    std::vector<std::string> files;  // expected when the item is files
    std::string text;                // expected when it is text
  } cases[] = {
      {"text", {{CF_UNICODETEXT, some_text}}, {}, "Notiz \xC3\xBC \xF0\x9F\x93\x9D"},
      {"files",
       {{CF_HDROP, two_files}},
       {"C:\\Users\\a\\report.pdf", "C:\\Users\\a\\Fotos \xC3\xBC"},
       ""},
      {"files before text",
       {{CF_UNICODETEXT, some_text}, {CF_HDROP, two_files}},
       {"C:\\Users\\a\\report.pdf", "C:\\Users\\a\\Fotos \xC3\xBC"},
       ""},
      {"ANSI names", {{CF_HDROP, drop_entry({L"C:\\a.txt"}, false)}}, {"C:\\a.txt"}, ""},
  };
  for (const auto& c : cases) {
    put_on_clipboard(c.entries);
    Result<ClipboardItem> item = read_item_through_interface();
    ASSERT_TRUE(item) << c.what << ": " << item.error();
    // A case with expected paths must give files; one without must give text, so each row fills in
    // just one of the two.
    if (!c.files.empty()) {
      const auto* files = std::get_if<ClipboardFiles>(&*item);
      ASSERT_NE(files, nullptr) << c.what;
      EXPECT_EQ(files->paths, c.files) << c.what;
    } else {
      const auto* text = std::get_if<ClipboardText>(&*item);
      ASSERT_NE(text, nullptr) << c.what;
      EXPECT_EQ(text->text, c.text) << c.what;
    }
  }
  // The image entry goes in last of the three and must still be the one that is read.
  put_on_clipboard({{CF_UNICODETEXT, some_text},
                    {CF_HDROP, two_files},
                    {png_format(), png_of(translucent_pattern())}});
  Result<ClipboardItem> image = read_item_through_interface();
  ASSERT_TRUE(image) << image.error();
  ASSERT_TRUE(std::holds_alternative<ClipboardImage>(*image));
  expect_same_image(Result<ClipboardImage>(std::get<ClipboardImage>(*image)),
                    translucent_pattern());
}

TEST(Win32ClipboardReader, AnItemThatCannotBeTakenSaysWhy) {
  const struct {
    const char* what;
    std::vector<Entry> entries;
    std::string error;
    ErrorCode code;
  } cases[] = {
      {"nothing", {}, "The clipboard holds nothing to save", ErrorCode::nothing_on_clipboard},
      {"empty text",
       {{CF_UNICODETEXT, text_entry(L"")}},
       "The clipboard holds no text",
       ErrorCode::unusable_item},
      {"no names",
       {{CF_HDROP, drop_entry({})}},
       "The clipboard's file list names no file",
       ErrorCode::unusable_item},
      {"unterminated list",
       {{CF_HDROP, drop_entry({L"C:\\a.txt"}, true, 4)}},
       "The clipboard's file list is damaged",
       ErrorCode::unusable_item},
      {"header only",
       {{CF_HDROP, std::vector<std::uint8_t>(8, 0)}},
       "The clipboard's file list is damaged",
       ErrorCode::unusable_item},
  };
  for (const auto& c : cases) {
    put_on_clipboard(c.entries);
    Result<ClipboardItem> item = read_item_through_interface();
    ASSERT_FALSE(item) << c.what;
    EXPECT_EQ(item.error(), c.error) << c.what;
    EXPECT_EQ(item.code(), c.code) << c.what;
  }
}

// The pattern has a pixel with blue 255 and alpha 0, so a reader that cleared transparent pixels
// or multiplied colour by alpha would fail here.
TEST(Win32ClipboardReader, ABitmapWithAlphaArrivesAsItsExactPixels) {
  put_on_clipboard({{CF_DIBV5, dibv5_of(translucent_pattern())}});
  expect_same_image(read_through_interface(), translucent_pattern());
}

// The two entries differ in their alpha values, so the pixels show which one was read. The bitmap
// goes in first, so order does not favour the PNG.
TEST(Win32ClipboardReader, ThePngEntryWinsOverTheBitmap) {
  put_on_clipboard(
      {{CF_DIBV5, dibv5_of(opaque_pattern())}, {png_format(), png_of(translucent_pattern())}});
  expect_same_image(read_through_interface(), translucent_pattern());
}

// The reader must not fall back to the bitmap when the PNG entry is present but cannot be decoded.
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
  const Result<ClipboardImage> text_only = read_clipboard_image();
  EXPECT_EQ(text_only.error(), "The clipboard holds no image");
  // The paste answers null for this by its code alone.
  EXPECT_EQ(text_only.code(), ErrorCode::nothing_on_clipboard);
}

TEST(Win32ClipboardReader, AClipboardHeldByAnotherThreadIsAFailure) {
  put_on_clipboard({{CF_DIBV5, dibv5_of(opaque_pattern())}});
  // Both events are manual-reset and start unset. Once set they stay set, so a wait that begins
  // late still passes.
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool held = false;
  std::thread holder([&] {
    const OwnerWindow window;
    held = window.handle != nullptr && OpenClipboard(window.handle) != FALSE;
    // Signalled even when the opening failed, because the main thread waits for this event without
    // a time limit.
    SetEvent(opened);
    WaitForSingleObject(release, INFINITE);
    if (held) CloseClipboard();
  });
  WaitForSingleObject(opened, INFINITE);
  // These two are EXPECT and not ASSERT: returning before the join would destroy a joinable
  // thread, which ends the whole program. For the same reason the read's result is asserted only
  // after the join.
  EXPECT_TRUE(held);
  EXPECT_FALSE(clipboard_is_free());
  Result<ClipboardImage> read = read_clipboard_image();
  SetEvent(release);
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "The clipboard is held by another program");
  // With the holder gone the same contents can be read, so the failure came from the holding and
  // did not disturb the bitmap.
  expect_same_image(read_clipboard_image(), opaque_pattern());
}

}  // namespace
}  // namespace kelvarn
