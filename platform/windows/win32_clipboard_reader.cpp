#include "platform/windows/win32_clipboard_reader.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/clipboard_entry.h"
#include "platform/windows/clipboard_open.h"
#include "platform/windows/drop_files.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// Closes the clipboard at the end of the scope, also when copying an entry throws; until then
// other programs cannot open it. Create it only after a successful open.
struct ClipboardCloser {
  ~ClipboardCloser() { CloseClipboard(); }
};

// Pairs with one successful GlobalLock, so the lock is released even if allocating the copy
// throws.
struct GlobalUnlocker {
  HGLOBAL memory;
  ~GlobalUnlocker() { GlobalUnlock(memory); }
};

// A copy of one entry's bytes, so that the clipboard can be closed before they are decoded.
Result<std::vector<std::uint8_t>> copy_entry(UINT format) {
  // The handle still belongs to the clipboard: it must not be freed here, nor used after the
  // clipboard is closed.
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) return make_error("The clipboard entry cannot be read");
  const auto memory = static_cast<HGLOBAL>(data);
  const SIZE_T size = GlobalSize(memory);
  const void* bytes = GlobalLock(memory);
  // A lock that succeeded on a block of size 0 is released by hand, since the unlocker does not
  // exist yet.
  if (bytes == nullptr || size == 0) {
    if (bytes != nullptr) GlobalUnlock(memory);
    return make_error("The clipboard entry is empty");
  }
  const GlobalUnlocker unlocker{memory};
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  // The vector is built before unlocker is destroyed, so the bytes are read while still locked.
  return std::vector<std::uint8_t>(first, first + size);
}

// An entry that was offered, with its bytes or the reason they could not be copied.
struct TakenEntry {
  ClipboardEntry kind;
  Result<std::vector<std::uint8_t>> bytes;
};

// Chooses and copies the image entry while the clipboard is open; nullopt when none is offered.
std::optional<TakenEntry> take_entry() {
  // Registered on every call: the number is the system's, and stays valid only as long as it says.
  const UINT png = RegisterClipboardFormatW(L"PNG");
  // Zero means the registration failed, and the bitmap is tried instead. Once PNG is offered, a
  // failed copy is returned as the error of that entry.
  if (png != 0 && IsClipboardFormatAvailable(png)) {
    return TakenEntry{ClipboardEntry::kPng, copy_entry(png)};
  }
  // Windows converts CF_DIB and CF_BITMAP to this format on request, so the one test covers them
  // too.
  if (IsClipboardFormatAvailable(CF_DIBV5)) {
    return TakenEntry{ClipboardEntry::kDibV5, copy_entry(CF_DIBV5)};
  }
  return std::nullopt;
}

enum class OtherEntry { kFiles, kText };

struct TakenOther {
  OtherEntry kind;
  Result<std::vector<std::uint8_t>> bytes;
};

// Needs the clipboard open. When a program offers both files and text, the files win.
std::optional<TakenOther> take_other_entry() {
  if (IsClipboardFormatAvailable(CF_HDROP))
    return TakenOther{OtherEntry::kFiles, copy_entry(CF_HDROP)};
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    return TakenOther{OtherEntry::kText, copy_entry(CF_UNICODETEXT)};
  }
  return std::nullopt;
}

// Up to the first NUL: the entry's memory may be larger than its text.
Result<ClipboardItem> text_item(std::span<const std::uint8_t> bytes) {
  std::wstring units(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(units.data(), bytes.data(), units.size() * sizeof(wchar_t));
  units.resize(std::min(units.size(), units.find(L'\0')));
  if (units.empty()) return no_clipboard_text();
  return ClipboardItem{ClipboardText{wide_to_utf8(units)}};
}

Result<ClipboardItem> decode_other(const TakenOther& entry) {
  if (!entry.bytes) return entry.bytes.failure();
  if (entry.kind == OtherEntry::kText) return text_item(*entry.bytes);
  Result<ClipboardFiles> files = parse_drop_files(*entry.bytes);
  if (!files) return files.failure();
  return ClipboardItem{std::move(files).value()};
}

bool open_clipboard() {
  return open_with_retries([] { return OpenClipboard(nullptr) != FALSE; },
                           [] { Sleep(kClipboardRetryMilliseconds); });
}

constexpr std::string_view kHeld = "The clipboard is held by another program";

// Hands read's result to done; no exception leaves the read.
template <class T>
void deliver(Result<T> (*read)(), const std::function<void(Result<T>)>& done) {
  Result<T> value = make_error("The clipboard cannot be read");
  try {
    value = read();
  } catch (const std::exception& e) {
    value = make_error(std::string("The clipboard cannot be read: ") + e.what());
  }
  // Called outside the try, so an exception from the callback is not reported as a failed read.
  if (done) done(std::move(value));
}

}  // namespace

Result<ClipboardImage> read_clipboard_image() {
  if (!open_clipboard()) return make_error(std::string(kHeld));
  std::optional<TakenEntry> entry;
  {
    const ClipboardCloser closer;
    entry = take_entry();
  }
  if (!entry) return no_clipboard_image();
  if (!entry->bytes) return entry->bytes.failure();
  return decode_clipboard_entry(entry->kind, *entry->bytes);
}

Result<ClipboardItem> read_clipboard_item() {
  if (!open_clipboard()) return make_error(std::string(kHeld));
  std::optional<TakenEntry> image;
  std::optional<TakenOther> other;
  {
    const ClipboardCloser closer;
    image = take_entry();
    if (!image) other = take_other_entry();
  }
  if (image) {
    if (!image->bytes) return image->bytes.failure();
    Result<ClipboardImage> decoded = decode_clipboard_entry(image->kind, *image->bytes);
    if (!decoded) return decoded.failure();
    return ClipboardItem{std::move(decoded).value()};
  }
  if (!other) return nothing_to_save();
  return decode_other(*other);
}

void Win32ClipboardReader::read_image(std::function<void(Result<ClipboardImage>)> done) {
  deliver(read_clipboard_image, done);
}

void Win32ClipboardReader::read_item(std::function<void(Result<ClipboardItem>)> done) {
  deliver(read_clipboard_item, done);
}

}  // namespace kelvarn
