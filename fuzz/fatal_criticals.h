#pragma once

// A GLib critical is a call GLib refused: a fault of the caller that the program only logs, so a
// fuzz run stops on it as on a crash.

#include <glib.h>

namespace kelvarn::fuzz {

inline void make_criticals_fatal() {
  g_log_set_always_fatal(
      static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR | G_LOG_FATAL_MASK));
}

}  // namespace kelvarn::fuzz
