/*
 * Checks what is concluded about a desktop session from its environment variables: whether it runs
 * on Wayland, and which clipboard and shortcut features it must do without. Each case puts its
 * variables in a map, and reader_of turns that map into the lookup function the code under test
 * takes, so the real environment is neither read nor changed. The limit functions return a text
 * when a feature is unavailable and nothing when it works.
 */
#include "platform/linux/desktop_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Environment = std::map<std::string, std::string>;

// The reader keeps a reference to the map, and the pointers it returns belong to the map's
// strings, so the map must outlive both. A missing name gives a null pointer, as getenv does,
// which keeps unset apart from set but empty.
kelvarn::EnvironmentReader reader_of(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
}

// A session type of x11 settles the matter even if WAYLAND_DISPLAY is set. A type that names
// neither system, such as tty, leaves the decision to WAYLAND_DISPLAY, and an empty value there
// counts as unset.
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
// and quick save's read only on GNOME, whose X11 side hears of every new clipboard, or where the
// compositor lets the panel read its clipboard directly.
TEST(DesktopSession, SaysWhatTheShortcutTheWatchAndQuickSaveCannotDoInTheSession) {
  // The data_control field is an input; shortcut and clipboard are the expected answers, true
  // where the feature works.
  struct Case {
    Environment environment;
    bool data_control;
    bool shortcut;
    bool clipboard;
  };
  // XDG_CURRENT_DESKTOP is a list separated by colons, and one whole entry must be GNOME:
  // ubuntu:GNOME matches, while GNOME-Classic:GNOMEX doesn't, though a plain substring search
  // would find GNOME in it. KDE and sway appear twice to show that data control alone turns the
  // clipboard answer around.
  const Case cases[] = {
      {{{"XDG_SESSION_TYPE", "x11"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, false, true, true},
      {{}, false, true, true},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}, false, false, true},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
       false,
       false,
       true},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, false, false, false},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, true, false, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "sway"}}, false, false, false},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "sway"}}, true, false, true},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME-Classic:GNOMEX"}},
       false,
       false,
       false},
      {{{"XDG_SESSION_TYPE", "wayland"}}, false, false, false},
  };
  for (const Case& c : cases) {
    const auto env = reader_of(c.environment);
    const auto shortcut = kelvarn::global_shortcut_limit(env);
    const auto watch = kelvarn::clipboard_watch_limit(env, c.data_control);
    const auto quick_save = kelvarn::quick_save_read_limit(env, c.data_control);
    EXPECT_EQ(!shortcut.has_value(), c.shortcut) << (shortcut ? *shortcut : "");
    EXPECT_EQ(!watch.has_value(), c.clipboard) << (watch ? *watch : "");
    EXPECT_EQ(!quick_save.has_value(), c.clipboard) << (quick_save ? *quick_save : "");
    // The cases with data control are all sessions that need it.
    EXPECT_EQ(kelvarn::x11_clipboard_needs_focus(env), !c.clipboard || c.data_control);
    if (shortcut) {
      // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
      // the rest of the sentence free to change.
      EXPECT_EQ(shortcut->rfind("Not available on Wayland: ", 0), 0u) << *shortcut;
    }
    for (const auto& limit : {watch, quick_save}) {
      if (limit) {
        EXPECT_EQ(limit->rfind("Not available in this session: ", 0), 0u) << *limit;
      }
    }
  }
}

}  // namespace
