// Copies read the source and append to the part file (free_file.h) in pieces, so that progress
// and cancelling work as on Linux. File modes do not apply: the copy takes the permissions its
// folder passes on; the modification time is kept.

#include "platform/file_content_copy.h"

#include <io.h>
#include <windows.h>

#include <vector>

#include "platform/windows/last_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

constexpr DWORD kPiece = DWORD{1} << 20;

// Reads and writes of times only; a folder is opened as itself.
UniqueHandle open_for_times(const std::wstring& path, DWORD access) {
  return adopt_file_handle(CreateFileW(
      path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

Result<void> copy_write_time(HANDLE from, HANDLE to) {
  FILETIME written{};
  if (!GetFileTime(from, nullptr, nullptr, &written)) return last_error();
  if (!SetFileTime(to, nullptr, nullptr, &written)) return last_error();
  return success();
}

}  // namespace

Result<NewFile> copy_to_new_file(const std::string& source, const std::string& folder,
                                 const CopiedPiece& copied_piece) {
  Result<std::wstring> wide = wide_path(source);
  if (!wide) return make_error(wide.error());
  // Others may go on reading and writing it; a link is opened as itself, which has no bytes.
  const UniqueHandle in = adopt_file_handle(CreateFileW(
      wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (in == nullptr) return last_error();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(in.get(), &info)) return last_error();
  constexpr DWORD kNotAFile =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (GetFileType(in.get()) != FILE_TYPE_DISK || (info.dwFileAttributes & kNotAFile) != 0) {
    return make_error("not a regular file");
  }
  Result<NewFile> target = NewFile::start(folder);
  if (!target) return target;
  std::vector<std::uint8_t> buffer(kPiece);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.get(), buffer.data(), kPiece, &got, nullptr)) return last_error();
    if (got == 0) break;
    if (Result<void> put = target->append({buffer.data(), got}); !put) {
      return make_error(put.error());
    }
    if (!copied_piece(got)) return copy_cancelled();
  }
  const HANDLE out = reinterpret_cast<HANDLE>(_get_osfhandle(target->fd()));
  if (Result<void> kept = copy_write_time(in.get(), out); !kept) return make_error(kept.error());
  return target;
}

Result<void> keep_folder_attributes(const std::string& source, const std::string& copy) {
  Result<std::wstring> from = wide_path(source);
  if (!from) return make_error(from.error());
  Result<std::wstring> to = wide_path(copy);
  if (!to) return make_error(to.error());
  const UniqueHandle in = open_for_times(*from, FILE_READ_ATTRIBUTES);
  if (in == nullptr) return last_error();
  const UniqueHandle out = open_for_times(*to, FILE_WRITE_ATTRIBUTES);
  if (out == nullptr) return last_error();
  return copy_write_time(in.get(), out.get());
}

}  // namespace kelvarn
