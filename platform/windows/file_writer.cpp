#include "platform/file_writer.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/last_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// WriteFile takes a 32-bit count.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

Result<void> write_all(HANDLE file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return last_error();
    if (written == 0) return make_error("The file took no bytes");
    bytes = bytes.subspan(written);
  }
  return success();
}

}  // namespace

Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return make_error(wide.error());
  // Opened, then cut to zero length, rather than created anew: an existing file keeps its
  // attributes (a hidden file stays hidden and can be replaced at all). Others may keep reading,
  // writing or deleting it meanwhile.
  UniqueHandle file = adopt_file_handle(CreateFileW(
      wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return last_error();
  if (!SetEndOfFile(file.get())) return last_error();
  Result<void> written = write_all(file.get(), bytes);
  if (!written) return written;
  if (!CloseHandle(file.release())) return last_error();
  return success();
}

}  // namespace kelvarn
