// The hot key that shows and hides the panel, as the Windows program puts it together: the
// system's hot key set through the host's settings, and the foreground window asked at each
// press. The panel is a window that records what is asked of it.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/panel_key/panel_key_settings.h"
#include "platform/windows/foreground_window.h"
#include "platform/windows/win32_global_shortcut.h"
#include "tests/shared/fake_window.h"
#include "tests/windows/platform/key_presses.h"
#include "tests/windows/platform/temp_folder.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn {
namespace {

using windows_test::TempFolder;

TEST(PanelKeyOnWindows, TheHotKeySetInTheMenuBringsThePanelForwardAndHidesItWhenForeground) {
  TempFolder home;
  const std::filesystem::path file = home.path() / "settings.json";
  SettingsService settings(file, load_settings(file));
  Win32GlobalShortcut hot_key;
  bool foreground = false;
  PanelKeyPlugin plugin(PanelKeyServices{&hot_key, [&foreground] {
                                           // The real answer first: no window of the test's is
                                           // in front, so it must say so.
                                           EXPECT_FALSE(foreground_is_ours());
                                           return foreground;
                                         }});
  testing::FakeWindow window;
  plugin.attach(&window, panel_key_at_start(settings.current()));
  apply_settings_with_panel_key(settings, plugin);

  ASSERT_TRUE(settings.change("showPanelShortcut", "<Control><Alt>h"));
  const auto pressed = [&window](std::size_t count) {
    windows_test::press_combination({VK_CONTROL, VK_MENU, 'H'});
    return windows_test::pump_until([&] { return window.calls.size() == count; },
                                    std::chrono::seconds(10));
  };
  ASSERT_TRUE(pressed(1));
  foreground = true;
  ASSERT_TRUE(pressed(2));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"bring_to_front ", "minimize"}));

  // Let go: the combination reaches nothing any more.
  ASSERT_TRUE(settings.change("showPanelShortcut", ""));
  windows_test::press_combination({VK_CONTROL, VK_MENU, 'H'});
  windows_test::pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(window.calls.size(), 2u);
}

}  // namespace
}  // namespace kelvarn
