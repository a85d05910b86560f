#include "platform/windows/explorer_file_manager.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they build on.
#include <tlhelp32.h>
#include <winternl.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "parsed_command_line.h"
#include "platform/windows/unique_handle.h"
#include "temp_folder.h"

namespace kelvarn {
namespace {

using windows_test::parse_command_line;
using windows_test::TempFolder;

// The ids of the explorer.exe processes running now.
std::set<DWORD> explorer_processes() {
  std::set<DWORD> ids;
  const UniqueHandle snapshot = adopt_file_handle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, L"explorer.exe") == 0) ids.insert(entry.th32ProcessID);
  }
  return ids;
}

// Another process's command line as the system parses it, read from its process parameters.
std::vector<std::wstring> arguments_of(HANDLE process) {
  PROCESS_BASIC_INFORMATION basic{};
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) !=
          0 ||
      !ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) ||
      !ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr)) {
    return {};
  }
  std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (!ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(),
                         parameters.CommandLine.Length, nullptr)) {
    return {};
  }
  return parse_command_line(line);
}

// Wine's file manager keeps its window until it is closed: a call that waited for the process
// would not come back, and one that came back finds it still running.
TEST(ExplorerFileManager, ReturnsWhileExplorerRunsWithThePathAsItsOneArgument) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "My Notes");
  // A trailing backslash inside quotes must be doubled to reach explorer whole.
  const std::string path = folder.utf8() + "\\My Notes\\";
  const std::set<DWORD> before = explorer_processes();
  Result<void> opened = ExplorerFileManager().open_folder(path);
  ASSERT_TRUE(opened) << opened.error();

  std::vector<UniqueHandle> started;
  for (const DWORD id : explorer_processes()) {
    if (before.contains(id)) continue;
    started.emplace_back(OpenProcess(
        PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
  }
  ASSERT_EQ(started.size(), 1u);
  const HANDLE explorer = started.front().get();
  ASSERT_NE(explorer, nullptr);
  EXPECT_EQ(WaitForSingleObject(explorer, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  const std::vector<std::wstring> arguments = arguments_of(explorer);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(_wcsicmp(std::filesystem::path(arguments[0]).filename().c_str(), L"explorer.exe"), 0)
      << arguments[0];
  EXPECT_EQ(arguments[1], (folder.path() / "My Notes").wstring() + L"\\");
  TerminateProcess(explorer, 0);
  WaitForSingleObject(explorer, 5000);
}

// The call only starts explorer.exe; what it then shows is its own business and is not waited for.
TEST(ExplorerFileManager, StartsForFoldersWithSpacesAndForMissingOnes) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "My Notes");
  ExplorerFileManager manager;
  for (const std::string& path :
       {folder.utf8() + "\\My Notes", folder.utf8() + "\\missing folder"}) {
    Result<void> opened = manager.open_folder(path);
    EXPECT_TRUE(opened) << path << ": " << opened.error();
  }
}

TEST(ExplorerFileManager, RefusesWhatExplorerWouldNotTakeAsAFolder) {
  TempFolder folder;
  std::ofstream(folder.path() / "run me.exe") << "MZ";
  ExplorerFileManager manager;
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {folder.utf8() + "\\run me.exe", "The path names a file, not a folder"},
      {"/select,C:\\", "The folder path must not start with /"},
      {folder.utf8() + "\\bad\xFF", "The path is not valid UTF-8"},
      {folder.utf8() + std::string("\0x", 2), "The path must not contain a NUL byte"},
  };
  for (const auto& c : cases) {
    Result<void> opened = manager.open_folder(c.path);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(opened.error(), c.error);
  }
}

}  // namespace
}  // namespace kelvarn
