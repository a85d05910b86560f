#pragma once

// GTK on the X display that DISPLAY names, started once for the whole test program. Tests that
// need it call KELVARN_NEED_DISPLAY(): without a display they skip on a developer's machine and
// fail in CI, where a skipped test would count as passed without having run.

#include <gtk/gtk.h>
#include <stdlib.h>

#include <string>
#include <string_view>

namespace kelvarn::testing {

inline bool x11_display_ready() {
  static const bool ready = [] {
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return false;
    gdk_set_allowed_backends("x11");
    return gtk_init_check(nullptr, nullptr) == TRUE;
  }();
  return ready;
}

inline bool running_in_ci() {
  const char* ci = getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

inline bool tool_installed(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

}  // namespace kelvarn::testing

// Skips the test (fails it in CI) unless the condition holds; `what` says what is missing.
#define KELVARN_NEED(condition, what)                                            \
  do {                                                                           \
    if (!(condition)) {                                                          \
      if (::kelvarn::testing::running_in_ci()) GTEST_FAIL() << what << " in CI"; \
      GTEST_SKIP() << what;                                                      \
    }                                                                            \
  } while (false)

#define KELVARN_NEED_DISPLAY() KELVARN_NEED(::kelvarn::testing::x11_display_ready(), "no X display")

#define KELVARN_NEED_TOOL(name) \
  KELVARN_NEED(::kelvarn::testing::tool_installed(name), name " is not installed")
