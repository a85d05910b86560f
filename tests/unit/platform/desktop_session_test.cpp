#include "platform/linux/desktop_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Environment = std::map<std::string, std::string>;

kelvarn::EnvironmentReader reader_of(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
}

TEST(DesktopSession, WaylandIsReadFromTheSessionsEnvironment) {
  struct Case {
    std::map<std::string, std::string> environment;
    bool wayland;
  };
  const Case cases[] = {
      {{}, false},
      {{{"XDG_SESSION_TYPE", "wayland"}}, true},
      {{{"XDG_SESSION_TYPE", "x11"}}, false},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"WAYLAND_DISPLAY", ""}}, false},
      // The program's own DISPLAY (XWayland) says nothing about the session.
      {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}}, false},
      {{{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true},
  };
  for (const Case& c : cases) {
    const bool wayland = kelvarn::is_wayland_session(reader_of(c.environment));
    EXPECT_EQ(wayland, c.wayland) << c.environment.size();
  }
}

// X11 sessions have both; on Wayland the shortcut never (a grab needs the focus), and the watch
// only on GNOME, whose X11 side hears of every new clipboard.
TEST(DesktopSession, SaysWhatTheShortcutAndTheWatchCannotDoInTheSession) {
  struct Case {
    Environment environment;
    bool shortcut;
    bool watch;
  };
  const Case cases[] = {
      {{{"XDG_SESSION_TYPE", "x11"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, true, true},
      {{}, true, true},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}, false, true},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, false, true},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, false, false},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "sway"}}, false, false},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME-Classic:GNOMEX"}},
       false,
       false},
      {{{"XDG_SESSION_TYPE", "wayland"}}, false, false},
  };
  for (const Case& c : cases) {
    const auto shortcut = kelvarn::global_shortcut_limit(reader_of(c.environment));
    const auto watch = kelvarn::clipboard_watch_limit(reader_of(c.environment));
    EXPECT_EQ(!shortcut.has_value(), c.shortcut) << (shortcut ? *shortcut : "");
    EXPECT_EQ(!watch.has_value(), c.watch) << (watch ? *watch : "");
    if (shortcut) {
      EXPECT_EQ(shortcut->rfind("Not available on Wayland: ", 0), 0u) << *shortcut;
    }
    if (watch) {
      EXPECT_EQ(watch->rfind("Not available in this session: ", 0), 0u) << *watch;
    }
  }
}

}  // namespace
