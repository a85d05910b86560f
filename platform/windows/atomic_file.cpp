// The program's own files on Windows, replaced whole: a fresh temporary file beside the target,
// flushed, then moved over it with write-through. A writer keeps its temporary file open without
// sharing until the move, so the start-up clean-up cannot delete a file that is still in use.
// File modes do not apply here: the roaming application-data folder is the user's own.

#include <windows.h>

#include <random>
#include <system_error>

#include "common/atomic_file.h"
#include "common/stale_temporaries.h"
#include "common/temporary_name.h"
#include "platform/os_error.h"
#include "platform/windows/unique_handle.h"

namespace kelvarn {
namespace {

Error last_error() {
  return Error{os_error_text(static_cast<int>(GetLastError()))};
}

std::filesystem::path fresh_temporary(const std::filesystem::path& target) {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string name = temporary_name_prefix(target.filename().string());
  for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) name += kAlphabet[pick(random)];
  return target.parent_path() / name;
}

Result<void> write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) return last_error();
    bytes.remove_prefix(written);
  }
  return success();
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   mode_t) {
  std::error_code folder_error;
  if (target.has_parent_path())
    std::filesystem::create_directories(target.parent_path(), folder_error);
  const std::filesystem::path temporary = fresh_temporary(target);
  UniqueHandle file = adopt_file_handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return last_error();
  Result<void> written = write_all(file.get(), bytes);
  if (written && !FlushFileBuffers(file.get())) written = last_error();
  file.reset();
  if (written && !MoveFileExW(temporary.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written = last_error();
  }
  if (!written) DeleteFileW(temporary.c_str());
  return written;
}

std::size_t remove_stale_temporaries(const std::filesystem::path& target) {
  const std::string file_name = target.filename().string();
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::size_t removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code kind_error;
    if (!is_temporary_name_of(entry->path().filename().string(), file_name) ||
        !entry->is_regular_file(kind_error)) {
      continue;
    }
    // A writer at work holds its file open without sharing: deleting it fails.
    if (DeleteFileW(entry->path().c_str())) ++removed;
  }
  return removed;
}

}  // namespace kelvarn
