#include "platform/windows/win32_clipboard_reader.h"

#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/clipboard_entry.h"
#include "platform/windows/clipboard_open.h"

namespace kelvarn {
namespace {

struct ClipboardCloser {
  ~ClipboardCloser() { CloseClipboard(); }
};

struct GlobalUnlocker {
  HGLOBAL memory;
  ~GlobalUnlocker() { GlobalUnlock(memory); }
};

// A copy of one entry's bytes, so that the clipboard can be closed before they are decoded.
Result<std::vector<std::uint8_t>> copy_entry(UINT format) {
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) return make_error("The clipboard entry cannot be read");
  const auto memory = static_cast<HGLOBAL>(data);
  const SIZE_T size = GlobalSize(memory);
  const void* bytes = GlobalLock(memory);
  if (bytes == nullptr || size == 0) {
    if (bytes != nullptr) GlobalUnlock(memory);
    return make_error("The clipboard entry is empty");
  }
  const GlobalUnlocker unlocker{memory};
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  return std::vector<std::uint8_t>(first, first + size);
}

struct TakenEntry {
  ClipboardEntry kind;
  Result<std::vector<std::uint8_t>> bytes;
};

// Chooses and copies the entry while the clipboard is open; nullopt when no image is offered.
std::optional<TakenEntry> take_entry() {
  // Registered on every call: the number is the system's, and stays valid only as long as it says.
  const UINT png = RegisterClipboardFormatW(L"PNG");
  if (png != 0 && IsClipboardFormatAvailable(png)) {
    return TakenEntry{ClipboardEntry::kPng, copy_entry(png)};
  }
  if (IsClipboardFormatAvailable(CF_DIBV5)) {
    return TakenEntry{ClipboardEntry::kDibV5, copy_entry(CF_DIBV5)};
  }
  return std::nullopt;
}

}  // namespace

Result<ClipboardImage> read_clipboard_image() {
  const bool opened = open_with_retries([] { return OpenClipboard(nullptr) != FALSE; },
                                        [] { Sleep(kClipboardRetryMilliseconds); });
  if (!opened) return make_error("The clipboard is held by another program");
  std::optional<TakenEntry> entry;
  {
    const ClipboardCloser closer;
    entry = take_entry();
  }
  if (!entry) return make_error("The clipboard holds no image");
  if (!entry->bytes) return make_error(entry->bytes.error());
  return decode_clipboard_entry(entry->kind, *entry->bytes);
}

void Win32ClipboardReader::read_image(std::function<void(Result<ClipboardImage>)> done) {
  Result<ClipboardImage> image = make_error("The clipboard cannot be read");
  try {
    image = read_clipboard_image();
  } catch (const std::exception& e) {
    image = make_error(std::string("The clipboard cannot be read: ") + e.what());
  }
  if (done) done(std::move(image));
}

}  // namespace kelvarn
