// Copies read the source and append to the part file (free_file.h) in pieces, so that progress
// and cancelling work as on Linux. File modes do not apply: the copy takes the permissions its
// folder passes on.

#include "platform/file_content_copy.h"

#include <windows.h>

#include <vector>

#include "platform/os_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

constexpr DWORD kPiece = DWORD{1} << 20;

Error last_error() {
  return make_error(os_error_text(static_cast<int>(GetLastError())));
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
  Result<NewFile> target = NewFile::start(folder);
  if (!target) return target;
  std::vector<std::uint8_t> buffer(kPiece);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.get(), buffer.data(), kPiece, &got, nullptr)) return last_error();
    if (got == 0) return target;
    if (Result<void> put = target->append({buffer.data(), got}); !put) {
      return make_error(put.error());
    }
    if (!copied_piece(got)) return make_error("cancelled");
  }
}

}  // namespace kelvarn
