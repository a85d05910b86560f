// A second start of kelvarn.exe while a panel runs: the running one is asked to come to the
// front and the new process ends at once, before it looks for the web view runtime. The test
// holds the panel itself, with the same claim and the same window the program uses.

#include <gtest/gtest.h>

#include <string>

#include "host/app_config.h"
#include "platform/app_data.h"
#include "platform/single_instance.h"
#include "shell/win32/win32_shell_window.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn::windows_test {
namespace {

// The program's path as Wine's Windows side names it: the Unix root is drive Z:.
std::wstring program_path() {
  std::wstring path = L"Z:";
  for (const char c : std::string(KELVARN_PROGRAM))
    path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return path;
}

struct Started {
  PROCESS_INFORMATION process{};
  bool ok = false;
  ~Started() {
    if (!ok) return;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
};

// Starts the program and pumps this thread's messages until it ends; its exit code, or -1.
long run_program_pumping() {
  Started started;
  std::wstring command = L"\"" + program_path() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  started.ok = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &started.process) != FALSE;
  EXPECT_TRUE(started.ok) << "could not start the program: error " << GetLastError();
  if (!started.ok) return -1;
  const bool ended =
      pump_until([&] { return WaitForSingleObject(started.process.hProcess, 0) == WAIT_OBJECT_0; },
                 std::chrono::seconds(60));
  EXPECT_TRUE(ended) << "the second start did not end";
  if (!ended) return -1;
  DWORD code = 0;
  GetExitCodeProcess(started.process.hProcess, &code);
  return static_cast<long>(code);
}

TEST(SecondStart, BringsTheRunningPanelToTheFrontAndEnds) {
  auto claim = claim_single_instance(kAppIdentifier, {}, "");
  ASSERT_TRUE(claim.ok()) << claim.error();
  ASSERT_NE(claim->primary, nullptr) << "another panel runs already";

  win32::Win32ShellWindow window(make_main_window_config(), {}, [] {});
  window.show();
  ASSERT_TRUE(window.minimize());
  pump_messages();
  ASSERT_TRUE(IsIconic(window.hwnd()));

  int requests = 0;
  claim->primary->on_activate([&](const std::string& token) {
    ++requests;
    EXPECT_EQ(token, "");
    (void)window.bring_to_front(token);
  });

  EXPECT_EQ(run_program_pumping(), 0);
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(IsIconic(window.hwnd())) << "the panel was not brought back";
  EXPECT_TRUE(IsWindowVisible(window.hwnd()));

  // A second claim in this process finds the first: the claim is per user, not per process.
  auto again = claim_single_instance(kAppIdentifier, {}, "");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->primary, nullptr);
  EXPECT_TRUE(again->running_one_activated);
  pump_messages();
  EXPECT_EQ(requests, 2);
}

TEST(SecondStart, RequestsBeforeTheHandlerAreKept) {
  auto claim = claim_single_instance(kAppIdentifier, {}, "");
  ASSERT_TRUE(claim.ok()) << claim.error();
  ASSERT_NE(claim->primary, nullptr);
  EXPECT_EQ(run_program_pumping(), 0);
  int requests = 0;
  claim->primary->on_activate([&](const std::string&) { ++requests; });
  EXPECT_EQ(requests, 1);
}

TEST(SecondStart, ThePanelIsFreeOnceItsHolderIsGone) {
  {
    auto claim = claim_single_instance(kAppIdentifier, {}, "");
    ASSERT_TRUE(claim.ok()) << claim.error();
    ASSERT_NE(claim->primary, nullptr);
  }
  auto claim = claim_single_instance(kAppIdentifier, {}, "");
  ASSERT_TRUE(claim.ok()) << claim.error();
  EXPECT_NE(claim->primary, nullptr);
}

}  // namespace
}  // namespace kelvarn::windows_test
