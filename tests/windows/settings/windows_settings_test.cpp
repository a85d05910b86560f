// The settings plug-in of the Windows program, called as the page calls it, over a settings file
// of the test's own, the user's real Run key in Wine's registry and a real main window.

#include "host/windows_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "host/app_config.h"
#include "host/settings/settings_plugin.h"
#include "platform/windows/run_at_login.h"
#include "shell/win32/win32_shell_window.h"
#include "tests/windows/platform/temp_folder.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn::windows_test {
namespace {

using Json = nlohmann::json;

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Holds the on or off state of startup entries apart from the commands in the Run key. The same
// value name links the two.
constexpr wchar_t kApprovedKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// Binary mode keeps line ends as they are, so contents can be compared byte for byte. A file that
// cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Run value as the system reads it at login; empty when there is none.
std::wstring run_value() {
  wchar_t text[1024] = {};
  // In bytes, not characters, as RegGetValueW expects. A value of another type or one too long for
  // the buffer also reads as empty.
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName, RRF_RT_REG_SZ, nullptr, text,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  return text;
}

std::wstring own_path() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

// What the system's list of startup apps writes when the user switches an entry off or on.
void set_system_list_switch(bool off) {
  // Sets the first byte, 3 for off and 2 for on; the other eleven are zero.
  const BYTE state[12] = {static_cast<BYTE>(off ? 3 : 2)};
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kApprovedKey, kRunValueName, REG_BINARY, state,
                            sizeof state),
            ERROR_SUCCESS);
}

// The results are ignored because the values often do not exist, which is the state wanted here.
void clear_registry() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValueName);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kApprovedKey, kRunValueName);
}

// Gives each test its own folder and a registry without the program's startup values. Clearing
// beforehand removes what an aborted run left behind; clearing afterwards keeps the test program
// from being started at login.
class WindowsSettings : public ::testing::Test {
 protected:
  void SetUp() override { clear_registry(); }
  void TearDown() override { clear_registry(); }

  // Just a path: the file does not exist until a test writes it or a setting is saved.
  std::filesystem::path file() const { return folder_.path() / "settings.json"; }

  // Loads the file anew on each call, so a second open() stands for the next start of the program.
  SettingsService open() {
    SettingsService settings(file(), load_settings(file()));
    add_windows_desktop_settings(settings);
    return settings;
  }

  // Calls "plugin:settings|<operation>" and gives {ok, value or error}.
  static Reply call(SettingsService& settings, const std::string& operation, const Json& args) {
    // The plug-in lasts for one call; what has to persist between calls is in `settings`.
    SettingsPlugin plugin(settings);
    // Stays as it is if no answer comes, so the failure message shows that instead of an empty
    // body.
    Reply reply{false, "<no answer>"};
    Invocation invocation;
    invocation.command = "plugin:settings|" + operation;
    invocation.args_json = args.dump();
    // Writes to the local `reply` by reference, so the answer has to arrive before invoke returns.
    invocation.responder = Responder([&reply](Reply answer) { reply = std::move(answer); });
    plugin.invoke(operation, std::move(invocation));
    return reply;
  }

  // For calls that should succeed. The body is parsed only then; a refusal records a failure and
  // gives a null Json.
  static Json ok(SettingsService& settings, const std::string& operation, const Json& args) {
    const Reply reply = call(settings, operation, args);
    EXPECT_TRUE(reply.ok) << operation << " " << args.dump() << ": " << reply.body;
    return reply.ok ? Json::parse(reply.body) : Json();
  }

  TempFolder folder_;
};

TEST_F(WindowsSettings, OnlyTheReservedEdgeSaysItIsNotThereYetAndRefusesChanges) {
  SettingsService settings = open();
  const Json described = ok(settings, "get", Json::object());
  EXPECT_EQ(described["unavailable"].value("reserveScreenEdge", ""), kNotOnWindowsYet);
  for (const char* key : {"keepOnTop", "startAtLogin", "notifications", "quickSaveShortcut",
                          "showPanelShortcut", "watchClipboard", "watchTextAndFiles"}) {
    EXPECT_FALSE(described["unavailable"].contains(key)) << key;
  }

  const Reply refused = call(settings, "set", {{"key", "reserveScreenEdge"}, {"value", true}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.body, kNotOnWindowsYet);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(WindowsSettings, StartAtLoginWritesAndRemovesTheRunValue) {
  SettingsService settings = open();
  // False at first because SetUp removed the Run value.
  EXPECT_EQ(ok(settings, "get", Json::object())["values"]["startAtLogin"], false);

  const Json on = ok(settings, "set", {{"key", "startAtLogin"}, {"value", true}});
  EXPECT_EQ(on["values"]["startAtLogin"], true);
  // The quotes keep a path with spaces together as one program name in the command.
  EXPECT_EQ(run_value(), L"\"" + own_path() + L"\"");

  const Json off = ok(settings, "set", {{"key", "startAtLogin"}, {"value", false}});
  EXPECT_EQ(off["values"]["startAtLogin"], false);
  EXPECT_EQ(run_value(), L"");
  // The switch lives in the registry, not in the settings file.
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(WindowsSettings, StartAtLoginFollowsTheSystemsListOfStartupApps) {
  SettingsService settings = open();
  ok(settings, "set", {{"key", "startAtLogin"}, {"value", true}});

  // The Run value is still there, so reading false shows that the setting takes both keys into
  // account.
  set_system_list_switch(true);
  EXPECT_EQ(ok(settings, "get", Json::object())["values"]["startAtLogin"], false);
  set_system_list_switch(false);
  EXPECT_EQ(ok(settings, "get", Json::object())["values"]["startAtLogin"], true);

  // Turned on again in the menu after a switch-off there: the newer wish wins.
  set_system_list_switch(true);
  // Setting true has to clear the switched-off state as well; writing the Run value alone would
  // leave it off.
  EXPECT_EQ(
      ok(settings, "set", {{"key", "startAtLogin"}, {"value", true}})["values"]["startAtLogin"],
      true);
  // A change made elsewhere shows at the next read.
  clear_registry();
  // Uses the same settings object as before, so a cached value would show up as true here.
  EXPECT_EQ(ok(settings, "get", Json::object())["values"]["startAtLogin"], false);
}

// Asks the window itself, so the result does not depend on what the settings claim.
bool topmost(HWND hwnd) {
  return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

TEST_F(WindowsSettings, KeepOnTopIsPutInForceOnTheWindowAndKeptInTheFile) {
  // One window serves both settings services below, as its state has to be seen across the
  // simulated restart.
  win32::Win32ShellWindow window(make_main_window_config(), {}, [] {});
  window.show();
  // Lets the messages from showing the window be handled before its style is examined.
  pump_messages();
  {
    SettingsService settings = open();
    apply_windows_window_settings(settings, window);
    // With no file yet, the default is put in force, and the window must stay an ordinary one.
    ASSERT_TRUE(settings.apply_all());
    EXPECT_FALSE(topmost(window.hwnd()));

    ok(settings, "set", {{"key", "keepOnTop"}, {"value", true}});
    EXPECT_TRUE(topmost(window.hwnd()));
    // The default passed to value() is the opposite of what is expected, so a key missing from the
    // file fails the check.
    EXPECT_EQ(Json::parse(read_file(file())).value("keepOnTop", false), true);
  }
  // The next start puts the kept setting in force before the page asks for anything.
  SetWindowPos(window.hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The window still had the style from the block above. Without this reset the check after
  // apply_all would pass even if nothing were applied.
  ASSERT_FALSE(topmost(window.hwnd()));
  SettingsService next_start = open();
  apply_windows_window_settings(next_start, window);
  ASSERT_TRUE(next_start.apply_all());
  EXPECT_TRUE(topmost(window.hwnd()));

  // Switching off has to reach both the window and the file, just as switching on did.
  ok(next_start, "set", {{"key", "keepOnTop"}, {"value", false}});
  EXPECT_FALSE(topmost(window.hwnd()));
  EXPECT_EQ(Json::parse(read_file(file())).value("keepOnTop", true), false);
}

TEST_F(WindowsSettings, ADamagedSettingsFileIsKeptAsideAndReplacedByTheNextChange) {
  // Cut off in the middle of `true`, so it is not valid JSON.
  const std::string damaged = "{\"keepOnTop\": tru";
  std::ofstream(file(), std::ios::binary) << damaged;
  SettingsService settings = open();
  // Opening still succeeds and reports the damage through load_problem.
  EXPECT_FALSE(settings.load_problem().empty());

  ok(settings, "set", {{"key", "keepOnTop"}, {"value", true}});

  std::vector<std::string> kept;
  // The folder is searched by prefix because the rest of the kept file's name is not fixed here.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("settings.json.corrupt-")) kept.push_back(name);
  }
  // Exactly one copy, and the ASSERT also guards the use of kept[0] below.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(folder_.path() / kept[0]), damaged);
  // The new file is valid JSON again and holds the change.
  EXPECT_EQ(Json::parse(read_file(file())).value("keepOnTop", false), true);
}

}  // namespace
}  // namespace kelvarn::windows_test
