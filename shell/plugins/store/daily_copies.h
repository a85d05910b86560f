#pragma once

// The store file as it was before the first save of each day, kept beside it for a week, so that
// a slip noticed days later can still be mended by hand.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace kelvarn::store {

inline constexpr std::size_t kDailyCopiesKept = 7;

// The local date of `when` as YYYY-MM-DD.
std::string local_day(std::time_t when);

// "<file>.<day>".
std::filesystem::path daily_copy_name(const std::filesystem::path& file, const std::string& day);

// Keeps the file's current bytes as day's copy (owner-only), unless there is one for that day or
// no file yet (or an empty one), then removes all but the newest `kept` copies. Other files are
// never touched.
Result<void> keep_daily_copy(const std::filesystem::path& file, const std::string& day,
                             std::size_t kept = kDailyCopiesKept);

}  // namespace kelvarn::store
