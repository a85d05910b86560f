#include "shell/plugins/store/store_backup.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace kelvarn::store {
namespace {

constexpr int kNameAttempts = 100;

std::string utc_stamp(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

std::string error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// A hard link keeps the bytes without copying them and without a moment in which the store file
// is missing; a copy serves where links are not supported.
Result<void> keep_under(const std::filesystem::path& file, const std::filesystem::path& backup,
                        bool& name_taken) {
  name_taken = false;
  if (::link(file.c_str(), backup.c_str()) == 0) return success();
  if (errno == EEXIST) {
    name_taken = true;
    return make_error(error_text(EEXIST));
  }
  if (errno == ENOENT) return success();  // gone meanwhile: nothing left to keep
  std::error_code error;
  std::filesystem::copy_file(file, backup, std::filesystem::copy_options::none, error);
  if (!error) return success();
  name_taken = error == std::errc::file_exists;
  return make_error(error_text(error.value()));
}

}  // namespace

std::filesystem::path backup_name(const std::filesystem::path& file, std::time_t when,
                                  int attempt) {
  std::string name = file.filename().string() + ".corrupt-" + utc_stamp(when);
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return file.parent_path() / name;
}

Result<void> keep_damaged_file(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    bool name_taken = false;
    auto kept = keep_under(file, backup_name(file, now, attempt), name_taken);
    if (kept || !name_taken) {
      if (!kept) return make_error("The damaged store file could not be kept: " + kept.error());
      return kept;
    }
  }
  return make_error("The damaged store file could not be kept: no free backup name");
}

}  // namespace kelvarn::store
