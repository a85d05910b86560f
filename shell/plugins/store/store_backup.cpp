#include "shell/plugins/store/store_backup.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/calendar_time.h"
#include "platform/file_copy.h"

namespace kelvarn::store {
namespace {

constexpr int kNameAttempts = 100;

std::string utc_stamp(std::time_t when) {
  const std::tm parts = utc_calendar_time(when);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

std::string prefix_of(const std::filesystem::path& file, std::string_view label) {
  return file.filename().string() + "." + std::string(label) + "-";
}

// Orders copies of one kind from oldest to newest: by time, then by the number added to a taken
// name ("…Z" before "…Z-2" before "…Z-10").
bool older(const std::string& a, const std::string& b) {
  const auto split = [](const std::string& name) {
    const std::size_t z = name.rfind('Z');
    const std::string stamp = name.substr(0, z == std::string::npos ? name.size() : z + 1);
    const std::string rest = z == std::string::npos ? "" : name.substr(z + 1);
    const long number = rest.size() > 1 ? std::strtol(rest.c_str() + 1, nullptr, 10) : 1;
    return std::make_pair(stamp, number);
  };
  return split(a) < split(b);
}

// Removes all but the newest kKeptCopies copies of the label. Failures leave a copy too many.
void remove_older_copies(const std::filesystem::path& file, std::string_view label) {
  const std::string prefix = prefix_of(file, label);
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator
           it(file.parent_path().empty() ? "." : file.parent_path(), error),
       end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0 && it->is_regular_file(error)) names.push_back(name);
  }
  if (names.size() <= static_cast<std::size_t>(kKeptCopies)) return;
  std::sort(names.begin(), names.end(), older);
  for (std::size_t i = 0; i + kKeptCopies < names.size(); ++i) {
    std::filesystem::remove(file.parent_path() / names[i], error);
  }
}

// Tries backup names of the label until one is free, with keep() making the copy under it; an
// empty path when there was nothing to copy.
template <class Keep>
Result<std::filesystem::path> keep_under_free_name(const std::filesystem::path& file,
                                                   std::string_view label, Keep keep) {
  const std::time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const std::filesystem::path backup = backup_name(file, label, now, attempt);
    Result<NewCopy> kept = keep(backup);
    if (!kept) return Error{kept.error()};
    if (*kept == NewCopy::NothingToCopy) return std::filesystem::path();
    if (*kept == NewCopy::Made) {
      remove_older_copies(file, label);
      return backup;
    }
  }
  return make_error("no free backup name");
}

}  // namespace

std::filesystem::path backup_name(const std::filesystem::path& file, std::string_view label,
                                  std::time_t when, int attempt) {
  std::string name = prefix_of(file, label) + utc_stamp(when);
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return file.parent_path() / name;
}

Result<void> keep_damaged_file(const std::filesystem::path& file) {
  // A file gone meanwhile leaves nothing to keep.
  auto kept = keep_under_free_name(
      file, kDamagedLabel,
      [&file](const std::filesystem::path& backup) { return keep_file_as(file, backup); });
  if (!kept) return make_error("The damaged store file could not be kept: " + kept.error());
  return success();
}

Result<std::filesystem::path> keep_copy(const std::filesystem::path& file, std::string_view label,
                                        std::string_view bytes) {
  return keep_under_free_name(file, label, [bytes](const std::filesystem::path& backup) {
    return write_new_copy(backup, bytes);
  });
}

}  // namespace kelvarn::store
