#include "platform/linux/desktop_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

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
    const bool wayland = kelvarn::is_wayland_session([&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(wayland, c.wayland) << c.environment.size();
  }
}

}  // namespace
