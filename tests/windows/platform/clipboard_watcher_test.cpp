// The clipboard watch through the system's clipboard notices: another program's change is told,
// this program's own and those of a program it started itself (the web view's browser process)
// are not, and a stopped watch tells nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_clipboard_watcher.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn {
namespace {

using windows_test::pump_for;
using windows_test::pump_until;

constexpr auto kSettle = std::chrono::milliseconds(400);

void put_text(HWND owner, const wchar_t* text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  const SIZE_T bytes = (lstrlenW(text) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(memory, nullptr);
  CopyMemory(GlobalLock(memory), text, bytes);
  GlobalUnlock(memory);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  CloseClipboard();
}

// The owner program beside this test, started directly or through the command interpreter (then
// this test did not start it itself); runs the message loop until it has ended.
void run_owner_program(bool through_interpreter) {
  wchar_t own_path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, own_path, MAX_PATH);
  ASSERT_GT(length, 0u);
  std::wstring folder(own_path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  const std::wstring program = L"\"" + folder + L"clipboard_owner.exe\"";
  std::wstring command = through_interpreter ? L"cmd.exe /c \"" + program + L"\"" : program;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  const UniqueHandle process_handle(process.hProcess);
  const UniqueHandle thread_handle(process.hThread);
  ASSERT_TRUE(
      pump_until([&process] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; },
                 std::chrono::seconds(30)));
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

TEST(Win32ClipboardWatcher, TellsOtherProgramsChangesOnly) {
  Win32ClipboardWatcher watcher;
  int changes = 0;
  ASSERT_TRUE(watcher.start([&changes] { ++changes; }));

  // This program's own copy.
  const HWND own = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(own, nullptr);
  put_text(own, L"copied here");
  pump_for(kSettle);
  EXPECT_EQ(changes, 0);

  // Put there with no owner window: nothing tells whose it is, so it is another program's.
  put_text(nullptr, L"no owner");
  ASSERT_TRUE(pump_until([&changes] { return changes == 1; }));

  // A program this one started, as the web view's browser process is.
  run_owner_program(false);
  pump_for(kSettle);
  EXPECT_EQ(changes, 1);

  // A program started by another.
  run_owner_program(true);
  ASSERT_TRUE(pump_until([&changes] { return changes == 2; }));

  watcher.stop();
  put_text(nullptr, L"after the watch");
  pump_for(kSettle);
  EXPECT_EQ(changes, 2);
  DestroyWindow(own);
}

TEST(Win32ClipboardWatcher, StartsAgainAfterAStop) {
  Win32ClipboardWatcher watcher;
  int first = 0;
  int second = 0;
  ASSERT_TRUE(watcher.start([&first] { ++first; }));
  watcher.stop();
  ASSERT_TRUE(watcher.start([&second] { ++second; }));
  put_text(nullptr, L"once more");
  ASSERT_TRUE(pump_until([&second] { return second == 1; }));
  EXPECT_EQ(first, 0);
}

}  // namespace
}  // namespace kelvarn
