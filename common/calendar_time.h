#pragma once

// The broken-down calendar time of a moment, thread-safe on every system (the C library's
// reentrant calls differ between POSIX and Windows).

#include <ctime>

namespace kelvarn {

inline std::tm utc_calendar_time(std::time_t when) {
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &when);
#else
  gmtime_r(&when, &parts);
#endif
  return parts;
}

inline std::tm local_calendar_time(std::time_t when) {
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &when);
#else
  localtime_r(&when, &parts);
#endif
  return parts;
}

}  // namespace kelvarn
