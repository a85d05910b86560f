/*
 * Keeps dated copies of a file beside it and finds them again by name alone. keep_daily_copy()
 * takes the bytes on disk at that moment, so it has to run before a save replaces the file. The
 * clean-up runs even when no new copy was needed, but not after a failed one.
 */
#include "shell/plugins/store/daily_copies.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <vector>

#include "common/calendar_time.h"
#include "platform/file_copy.h"

namespace kelvarn::store {
namespace {

constexpr std::size_t kDayLength = 10;  // YYYY-MM-DD

// Checks the shape only: 0000-99-99 passes, while a day followed by .bak does not, which keeps
// such files out of the clean-up.
bool is_day(std::string_view text) {
  if (text.size() != kDayLength) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

std::vector<std::filesystem::path> daily_copies(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  const std::string prefix = file.filename().string() + ".";
  std::error_code error;
  // A folder that cannot be listed ends the loop through error instead of throwing.
  for (std::filesystem::directory_iterator it(file.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && is_day(std::string_view(name).substr(prefix.size()))) {
      found.push_back(it->path());
    }
  }
  return found;
}

void remove_older_copies(const std::filesystem::path& file, std::size_t kept) {
  std::vector<std::filesystem::path> copies = daily_copies(file);
  if (copies.size() <= kept) return;
  // The names differ only in their dates, which sort as text.
  std::sort(copies.begin(), copies.end(), std::greater<>());
  // With 9 copies and kept at 7, indices 7 and 8 go, the two oldest. One that cannot be removed is
  // tried again on the next call.
  for (std::size_t i = kept; i < copies.size(); ++i) {
    std::error_code ignored;
    std::filesystem::remove(copies[i], ignored);
  }
}

}  // namespace

std::string local_day(std::time_t when) {
  const std::tm parts = local_calendar_time(when);
  char text[16] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

std::filesystem::path daily_copy_name(const std::filesystem::path& file, const std::string& day) {
  return file.parent_path() / (file.filename().string() + "." + day);
}

Result<void> keep_daily_copy(const std::filesystem::path& file, const std::string& day,
                             std::size_t kept) {
  const std::filesystem::path copy = daily_copy_name(file, day);
  std::error_code error;
  // An empty file holds nothing worth a copy; a copy made meanwhile serves for the day.
  const bool worth_keeping = std::filesystem::file_size(file, error) > 0 && !error;
  // On failure file_size returns the largest value, which is above zero, so the error test is what
  // rules out a missing file. symlink_status does not follow links, so a dangling link also counts
  // as an existing copy.
  if (worth_keeping && !std::filesystem::exists(std::filesystem::symlink_status(copy, error))) {
    if (auto made = keep_file_as(file, copy); !made) {
      return make_error("The daily copy of the store could not be kept: " + made.error());
    }
  }
  remove_older_copies(file, kept);
  return success();
}

}  // namespace kelvarn::store
