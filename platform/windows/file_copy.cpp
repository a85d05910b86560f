// Copies of the program's own files on Windows. File modes do not apply: the roaming
// application-data folder is the user's own.

#include "platform/file_copy.h"

#include <windows.h>

#include <algorithm>

#include "platform/os_error.h"
#include "platform/windows/unique_handle.h"

namespace kelvarn {
namespace {

Error last_error(DWORD code) {
  return make_error(os_error_text(static_cast<int>(code)));
}

bool name_taken(DWORD code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

}  // namespace

Result<NewCopy> write_new_copy(const std::filesystem::path& copy, std::string_view bytes) {
  UniqueHandle file = adopt_file_handle(CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    if (name_taken(code)) return NewCopy::NameTaken;
    return last_error(code);
  }
  DWORD failure = 0;
  while (!bytes.empty() && failure == 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), piece, &written, nullptr)) failure = GetLastError();
    bytes.remove_prefix(written);
  }
  if (failure == 0 && !FlushFileBuffers(file.get())) failure = GetLastError();
  file.reset();
  if (failure == 0) return NewCopy::Made;
  DeleteFileW(copy.c_str());
  return last_error(failure);
}

Result<NewCopy> keep_file_as(const std::filesystem::path& file, const std::filesystem::path& copy) {
  if (CreateHardLinkW(copy.c_str(), file.c_str(), nullptr)) return NewCopy::Made;
  const DWORD code = GetLastError();
  if (name_taken(code)) return NewCopy::NameTaken;
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return NewCopy::NothingToCopy;
  // No links on this volume (FAT, some shares): the bytes are copied.
  return copy_as_new_file(file, copy);
}

}  // namespace kelvarn
