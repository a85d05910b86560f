// The program's own files on Windows, replaced whole: a fresh temporary file beside the target,
// flushed, then moved over it with write-through. A writer keeps its temporary
// file open without sharing until it is complete, so the start-up clean-up cannot delete a file
// that is still being written.
// File modes do not apply here: the roaming application-data folder is the user's own.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <system_error>
#include <utility>

#include "common/atomic_file.h"
#include "common/stale_temporaries.h"
#include "common/temporary_name.h"
#include "platform/os_error.h"
#include "platform/windows/last_error.h"

namespace kelvarn {
namespace {

constexpr int kNameAttempts = 16;

std::filesystem::path fresh_temporary(const std::filesystem::path& target) {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string name = temporary_name_prefix(target.filename().string());
  for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) name += kAlphabet[pick(random)];
  return target.parent_path() / name;
}

// The writer keeps its file as a C runtime descriptor, as the shared header has it.
HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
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

AtomicFileWriter::~AtomicFileWriter() {
  discard();
}

Result<void> AtomicFileWriter::open(const std::filesystem::path& target, mode_t) {
  if (fd_ >= 0) return make_error(std::string(kAlreadyWriting));
  failure_.reset();
  if (target.empty() || !target.has_filename()) return make_error(std::string(kNoFileName));
  if (target.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return make_error(os_error_text(error.value()));
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path temporary = fresh_temporary(target);
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return last_error();
    }
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (fd_ < 0) {
      CloseHandle(file);
      DeleteFileW(temporary.c_str());
      return make_error("The file could not be opened for writing");
    }
    temporary_ = std::move(temporary);
    target_ = target;
    return success();
  }
  return make_error(os_error_text(ERROR_FILE_EXISTS));
}

Result<void> AtomicFileWriter::append(std::string_view bytes) {
  if (auto state = usable(); !state) return state;
  if (auto written = write_all(handle_of(fd_), bytes); !written) return fail(written.error());
  return success();
}

Result<void> AtomicFileWriter::commit() {
  if (auto state = usable(); !state) return state;
  if (!FlushFileBuffers(handle_of(fd_))) return fail(last_error().text);
  // Closed here so that a failing close is reported; a move needs the file closed anyway.
  if (_close(std::exchange(fd_, -1)) != 0) return fail(os_error_text(ERROR_WRITE_FAULT));
  // Write-through: the move is on disk, the folder's entry included, once it returns.
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail(last_error().text);
  }
  temporary_.clear();
  return success();
}

void AtomicFileWriter::discard() {
  if (fd_ >= 0) _close(std::exchange(fd_, -1));
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
  temporary_.clear();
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
