// The global shortcut as the system's hot keys: labels, refusals, a real press through the
// system's input queue (SendInput), and the combination held against other holders.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/windows/win32_global_shortcut.h"
#include "tests/windows/platform/key_presses.h"
#include "tests/windows/shell/message_pump.h"

namespace kelvarn {
namespace {

using windows_test::press_combination;
using windows_test::pump_for;
using windows_test::pump_until;

TEST(Win32GlobalShortcut, LabelsAreWrittenAsWindowsWritesThem) {
  const struct {
    const char* accelerator;
    const char* label;
  } cases[] = {
      {"<Control><Alt>v", "Ctrl+Alt+V"},
      {"<Primary><Shift>F5", "Ctrl+Shift+F5"},
      {"<Super>Print", "Win+Print Screen"},
      {"<alt>space", "Alt+Space"},
      {"<Ctrl><Mod1>Page_Down", "Ctrl+Alt+Page Down"},
      {"<Control>", ""},   // no key
      {"<Hyper>v", ""},    // a modifier Windows has not
      {"<Control v", ""},  // unclosed
  };
  Win32GlobalShortcut shortcut;
  for (const auto& each : cases) {
    EXPECT_EQ(shortcut.label(each.accelerator), each.label) << each.accelerator;
  }
}

TEST(Win32GlobalShortcut, RefusesWhatIsNoCombinationAndHoldsNothingThen) {
  const struct {
    const char* accelerator;
    const char* error;
  } cases[] = {
      {"v", "A shortcut needs Ctrl, Alt or Win"},
      {"<Shift>v", "A shortcut needs Ctrl, Alt or Win"},
      {"<Control>", "<Control> is not a key combination"},
      {"<Control>NoSuchKey", "The keyboard has no key for Ctrl+NoSuchKey"},
      {"<Control>F25", "The keyboard has no key for Ctrl+F25"},
  };
  Win32GlobalShortcut shortcut;
  ASSERT_TRUE(shortcut.bind("<Control><Alt>g", [] {}));
  for (const auto& each : cases) {
    const Result<void> bound = shortcut.bind(each.accelerator, [] {});
    ASSERT_FALSE(bound) << each.accelerator;
    EXPECT_EQ(bound.error(), each.error);
  }
  // The combination held before the failed binds was let go.
  Win32GlobalShortcut other;
  EXPECT_TRUE(other.bind("<Control><Alt>g", [] {}));
}

TEST(Win32GlobalShortcut, APressOfTheCombinationIsHeardOnceAndNoMoreOnceLetGo) {
  Win32GlobalShortcut shortcut;
  int presses = 0;
  ASSERT_TRUE(shortcut.bind("<Control><Alt>v", [&presses] { ++presses; }));
  press_combination({VK_CONTROL, VK_MENU, 'V'});
  ASSERT_TRUE(pump_until([&presses] { return presses > 0; }));
  // Another key with the same modifiers is not the combination.
  press_combination({VK_CONTROL, VK_MENU, 'B'});
  pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(presses, 1);
  shortcut.unbind();
  press_combination({VK_CONTROL, VK_MENU, 'V'});
  pump_for(std::chrono::milliseconds(300));
  EXPECT_EQ(presses, 1);
}

TEST(Win32GlobalShortcut, ACombinationHeldElsewhereIsTakenAndFreedAgain) {
  Win32GlobalShortcut first;
  Win32GlobalShortcut second;
  ASSERT_TRUE(first.bind("<Control><Alt>k", [] {}));
  const Result<void> taken = second.bind("<Control><Alt>k", [] {});
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), "Ctrl+Alt+K is already taken by another program");
  // Binding another combination lets the first go.
  ASSERT_TRUE(first.bind("<Control><Alt>j", [] {}));
  EXPECT_TRUE(second.bind("<Control><Alt>k", [] {}));
  EXPECT_FALSE(second.bind("<Control><Alt>j", [] {}));
  first.unbind();
  EXPECT_TRUE(second.bind("<Control><Alt>j", [] {}));
}

}  // namespace
}  // namespace kelvarn
