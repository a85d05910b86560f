// Files added to a user's folder on Windows (platform/free_file.h). The content goes into a
// hidden part file in the folder first; the name is then claimed by a move that refuses to
// replace (MoveFileExW without MOVEFILE_REPLACE_EXISTING), one step in the file system, so a file
// that appeared under that name meanwhile stays as it was. Folders and links are created under
// the name directly, which fails the same way when something is there.
// File modes do not apply here: a new file takes the permissions its folder passes on.

#include "platform/free_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/os_error.h"
#include "platform/path_rules.h"
#include "platform/windows/last_error.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// WriteFile takes a 32-bit count.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

// What the system answers when a name is in use, by a file or a folder alike.
bool name_in_use(DWORD code) {
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// The part file is hidden while it is written; the file the user gets under its name is not.
Result<void> unhide(HANDLE file) {
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info)) return last_error();
  info.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
  if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info)) return last_error();
  return success();
}

// Tries one name with make(wide path); a name in use sets taken.
template <class Make>
Result<std::string> make_under(const std::string& folder, const std::string& candidate, bool& taken,
                               Make make) {
  Result<std::wstring> path = wide_path(path_in_folder(folder, candidate));
  if (!path) return make_error(path.error());
  if (make(*path)) return candidate;
  const DWORD code = GetLastError();
  taken = name_in_use(code);
  return make_error(os_error_text(static_cast<int>(code)));
}

// Some systems that run Windows programs answer a link's creation with success and make
// nothing; what the name holds afterwards tells.
bool is_link(const std::string& path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

bool NewFile::pending() const {
  return !hidden_path_.empty();
}

void NewFile::discard() {
  if (fd_ >= 0) _close(std::exchange(fd_, -1));
  if (hidden_path_.empty()) return;
  if (Result<std::wstring> path = wide_path(std::exchange(hidden_path_, {}))) {
    DeleteFileW(path->c_str());
  }
}

namespace {

// FILETIME counts 100 ns steps from 1601; the system clock counts from 1970.
ULONGLONG file_time_of(std::chrono::system_clock::time_point when) {
  constexpr ULONGLONG kFrom1601To1970 = 116444736000000000ULL;
  const auto steps =
      std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(
          when.time_since_epoch());
  return kFrom1601To1970 + static_cast<ULONGLONG>(std::max<long long>(steps.count(), 0));
}

ULONGLONG file_time_of(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

int remove_stale_part_files(const std::string& folder,
                            std::chrono::system_clock::time_point stale_before) {
  Result<std::wstring> pattern = wide_path(path_in_folder(folder, ".kelvarn-part-*"));
  if (!pattern) return 0;
  const ULONGLONG before = file_time_of(stale_before);
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    const std::string name = wide_to_utf8(found.cFileName);
    constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!is_part_file_name(name) || (found.dwFileAttributes & kNotAFile) != 0) continue;
    if (file_time_of(found.ftLastWriteTime) >= before) continue;
    // A part file a save still writes is open to nobody else, so it cannot be deleted here.
    if (Result<std::wstring> path = wide_path(path_in_folder(folder, name));
        path && DeleteFileW(path->c_str())) {
      ++removed;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

Result<NewFile> NewFile::start(const std::string& folder, unsigned) {
  NewFile file;
  file.folder_ = folder;
  // Part files a save left when the program ended in the middle of it go on the next start here.
  remove_stale_part_files_once(folder);
  for (int tries = 0; tries < 100; ++tries) {
    std::string hidden = path_in_folder(folder, part_file_name());
    Result<std::wstring> path = wide_path(hidden);
    if (!path) return make_error(path.error());
    // Not shared: nobody reads or takes a half-written file.
    const HANDLE handle = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (name_in_use(GetLastError())) continue;
      return last_error();
    }
    file.fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (file.fd_ < 0) {
      CloseHandle(handle);
      DeleteFileW(path->c_str());
      return make_error("The file could not be opened for writing");
    }
    file.hidden_path_ = std::move(hidden);
    return file;
  }
  return make_error(os_error_text(ERROR_FILE_EXISTS));
}

Result<void> NewFile::append(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return make_error("The file is no longer open for writing");
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
    DWORD written = 0;
    if (!WriteFile(handle_of(fd_), bytes.data(), chunk, &written, nullptr)) return last_error();
    if (written == 0) return make_error("The file took no bytes");
    bytes = bytes.subspan(written);
  }
  return success();
}

Result<std::string> NewFile::claim(const std::string& candidate, bool& taken) {
  // A move needs the file closed; the content is complete by the first claim, and on the disk
  // before it has a name.
  if (fd_ >= 0) {
    if (Result<void> shown = unhide(handle_of(fd_)); !shown) return make_error(shown.error());
    if (!FlushFileBuffers(handle_of(fd_))) return last_error();
    if (_close(std::exchange(fd_, -1)) != 0) return make_error(os_error_text(ERROR_WRITE_FAULT));
  }
  Result<std::wstring> from = wide_path(hidden_path_);
  if (!from) return make_error(from.error());
  Result<std::string> claimed = make_under(folder_, candidate, taken, [&](const std::wstring& to) {
    return MoveFileExW(from->c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  });
  if (claimed) hidden_path_.clear();
  return claimed;
}

Result<std::string> create_new_folder(const std::string& folder, std::string_view name,
                                      const BeforeClaim& before_claim, unsigned) {
  // Folders keep dots in their names whole: "v1.2" becomes "v1.2 (2)".
  return first_free_name(NameParts{std::string(name), {}}, before_claim,
                         [&](const std::string& candidate, bool& taken) {
                           return make_under(folder, candidate, taken, [](const std::wstring& to) {
                             return CreateDirectoryW(to.c_str(), nullptr) != 0;
                           });
                         });
}

Result<std::string> create_new_link(const std::string& folder, std::string_view name,
                                    const std::string& target, const BeforeClaim& before_claim) {
  Result<std::wstring> wide_target = wide_path(target);
  if (!wide_target) return make_error(wide_target.error());
  // The link says whether it stands for a folder; without developer mode the unprivileged flag
  // is refused and the system's text says so.
  const DWORD attributes = GetFileAttributesW(wide_target->c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  }
  return first_free_name(
      NameParts{std::string(name), {}}, before_claim,
      [&](const std::string& candidate, bool& taken) {
        Result<std::string> made =
            make_under(folder, candidate, taken, [&](const std::wstring& to) {
              return CreateSymbolicLinkW(to.c_str(), wide_target->c_str(), flags) != 0;
            });
        if (made && !is_link(path_in_folder(folder, candidate))) {
          return Result<std::string>(make_error("Links cannot be made in this folder"));
        }
        return made;
      });
}

Result<std::optional<std::string>> move_to_free_name(const std::string& source,
                                                     const std::string& folder,
                                                     std::string_view name, bool is_folder,
                                                     const BeforeClaim& before_claim) {
  Result<std::wstring> from = wide_path(source);
  if (!from) return make_error(from.error());
  // Without MOVEFILE_COPY_ALLOWED the system refuses another volume instead of copying.
  bool other_volume = false;
  Result<std::string> moved =
      first_free_name(is_folder ? NameParts{std::string(name), {}} : split_file_name(name),
                      before_claim, [&](const std::string& candidate, bool& taken) {
                        return make_under(folder, candidate, taken, [&](const std::wstring& to) {
                          if (MoveFileExW(from->c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
                            return true;
                          other_volume = GetLastError() == ERROR_NOT_SAME_DEVICE;
                          return false;
                        });
                      });
  if (other_volume) return std::optional<std::string>();
  if (!moved) return make_error(moved.error());
  return std::optional<std::string>(std::move(moved).value());
}

}  // namespace kelvarn
