#include "platform/windows/explorer_file_manager.h"

#include <windows.h>

#include <vector>

#include "platform/windows/command_line.h"
#include "platform/windows/last_error.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {
namespace {

// The program is named by its full path in the Windows folder, so that no explorer.exe placed in
// the current folder or on the search path is started instead.
Result<std::wstring> explorer_program() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  if (length == 0) return last_error();
  if (length >= MAX_PATH) return make_error("The Windows folder's path is too long");
  std::wstring program(folder, length);
  if (program.back() != L'\\') program.push_back(L'\\');
  program += L"explorer.exe";
  return program;
}

// explorer.exe opens a file it is given with the file's program, and reads an argument starting
// with "/" as one of its switches: neither may come from a folder path.
Result<void> check_folder_argument(const std::wstring& path) {
  if (!path.empty() && path.front() == L'/') {
    return make_error("The folder path must not start with /");
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return make_error(std::string(kNotAFolder));
  }
  return success();
}

}  // namespace

Result<void> ExplorerFileManager::open_folder(const std::string& path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return make_error(wide.error());
  Result<void> allowed = check_folder_argument(*wide);
  if (!allowed) return allowed;
  Result<std::wstring> program = explorer_program();
  if (!program) return make_error(program.error());

  std::wstring command =
      quote_command_line_argument(*program) + L" " + quote_command_line_argument(*wide);
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::vector<wchar_t> buffer(command.begin(), command.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program->c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return last_error();
  }
  // Released without waiting: the file manager lives on by itself.
  UniqueHandle process_handle(process.hProcess);
  UniqueHandle thread_handle(process.hThread);
  return success();
}

}  // namespace kelvarn
