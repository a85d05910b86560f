// The global shortcut's key grab against a real X server. A second connection of this process
// stands in for another program: the server tells clients apart by connection.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/linux/x11_global_shortcut.h"
#include "tests/unit/platform/x11_display.h"

// After the test framework: Xlib defines None, a name the framework uses.
#include <X11/Xlib.h>

namespace kelvarn {
namespace {

using testing::x11_display_ready;

int last_error = 0;
int record_error(Display*, XErrorEvent* event) {
  last_error = event->error_code;
  return 0;
}

// Another X client, grabbing and asking about keys on its own connection.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // Whether this client could grab the combination (then lets it go again).
  bool can_grab(unsigned modifiers) { return grab(modifiers, true); }
  bool grab(unsigned modifiers, bool release_after) {
    XErrorHandler previous = XSetErrorHandler(record_error);
    last_error = 0;
    const Window root = DefaultRootWindow(display_);
    XGrabKey(display_, key(), modifiers, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    const bool granted = last_error == 0;
    if (granted && release_after) XUngrabKey(display_, key(), modifiers, root);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return granted;
  }
  void release(unsigned modifiers) {
    XUngrabKey(display_, key(), modifiers, DefaultRootWindow(display_));
    XSync(display_, False);
  }

 private:
  int key() const { return XKeysymToKeycode(display_, XStringToKeysym("v")); }
  Display* display_;
};

constexpr unsigned kCtrlAlt = ControlMask | Mod1Mask;

TEST(X11GlobalShortcut, HoldsTheKeyInEveryLockStateUntilReleased) {
  KELVARN_NEED_DISPLAY();
  OtherClient other;
  X11GlobalShortcut shortcut;
  ASSERT_TRUE(shortcut.bind("<Control><Alt>v", [] {}).ok());
  for (const unsigned locks :
       {0u, unsigned{LockMask}, unsigned{Mod2Mask}, unsigned{LockMask | Mod2Mask}}) {
    EXPECT_FALSE(other.can_grab(kCtrlAlt | locks)) << "lock state " << locks;
  }
  EXPECT_TRUE(other.can_grab(ControlMask)) << "only the combination is held";
  shortcut.unbind();
  EXPECT_TRUE(other.can_grab(kCtrlAlt));
  EXPECT_TRUE(other.can_grab(kCtrlAlt | LockMask));
}

TEST(X11GlobalShortcut, AChangedCombinationLetsTheOldOneGo) {
  KELVARN_NEED_DISPLAY();
  OtherClient other;
  X11GlobalShortcut shortcut;
  ASSERT_TRUE(shortcut.bind("<Control><Alt>v", [] {}).ok());
  ASSERT_TRUE(shortcut.bind("<Super><Shift>v", [] {}).ok());
  EXPECT_TRUE(other.can_grab(kCtrlAlt));
}

TEST(X11GlobalShortcut, ACombinationAnotherProgramHoldsIsRefusedWithAClearText) {
  KELVARN_NEED_DISPLAY();
  OtherClient other;
  ASSERT_TRUE(other.grab(kCtrlAlt | Mod2Mask, false));  // only one lock state taken
  X11GlobalShortcut shortcut;
  const Result<void> bound = shortcut.bind("<Control><Alt>v", [] {});
  ASSERT_FALSE(bound.ok());
  EXPECT_EQ(bound.error(), "Ctrl+Alt+V is already taken by another program");
  other.release(kCtrlAlt | Mod2Mask);
  // Nothing was left half-held by the refused attempt.
  EXPECT_TRUE(other.can_grab(kCtrlAlt));
  EXPECT_TRUE(other.can_grab(kCtrlAlt | LockMask));
}

TEST(X11GlobalShortcut, RefusesWhatIsNoShortcut) {
  KELVARN_NEED_DISPLAY();
  X11GlobalShortcut shortcut;
  const Result<void> plain = shortcut.bind("v", [] {});
  ASSERT_FALSE(plain.ok());
  EXPECT_EQ(plain.error(), "A shortcut needs Ctrl, Alt or Super");
  const Result<void> nonsense = shortcut.bind("<Control>nosuchkey", [] {});
  ASSERT_FALSE(nonsense.ok());
  EXPECT_EQ(nonsense.error(), "<Control>nosuchkey is not a key combination");
}

// The label is written in the program's one order, not in GTK's ("Shift+Ctrl+S").
TEST(X11GlobalShortcut, LabelsCombinationsInOneOrder) {
  KELVARN_NEED_DISPLAY();
  X11GlobalShortcut shortcut;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<Control><Alt>v", "Ctrl+Alt+V"},
      {"<Shift><Control>s", "Ctrl+Shift+S"},
      {"<Super><Shift><Alt>Page_Up", "Alt+Shift+Super+Page Up"},
      {"<Primary><Meta>F5", "Ctrl+Super+F5"},
      {"<Control>space", "Ctrl+Space"},
  };
  for (const auto& [accelerator, label] : cases) {
    EXPECT_EQ(shortcut.label(accelerator), label) << accelerator;
  }
  EXPECT_EQ(shortcut.label("<Control>nosuchkey"), "");
}

}  // namespace
}  // namespace kelvarn
