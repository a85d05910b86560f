#include "shell/plugins/store/store_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/atomic_file.h"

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

// A hard link keeps the bytes without copying them and without a moment in which the store file
// is missing; a copy serves where links are not supported.
Result<void> link_under(const std::filesystem::path& file, const std::filesystem::path& backup,
                        bool& name_taken) {
  name_taken = false;
  if (::link(file.c_str(), backup.c_str()) == 0) {
    // The store file is replaced by an owner-only one at this save anyway.
    ::chmod(backup.c_str(), kPrivateFileMode);
    return success();
  }
  if (errno == EEXIST) {
    name_taken = true;
    return make_error(error_text(EEXIST));
  }
  if (errno == ENOENT) return success();  // gone meanwhile: nothing left to keep
  std::error_code error;
  std::filesystem::copy_file(file, backup, std::filesystem::copy_options::none, error);
  if (!error) {
    std::filesystem::permissions(
        backup, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
    return success();
  }
  name_taken = error == std::errc::file_exists;
  return make_error(error_text(error.value()));
}

// Creates the backup exclusively, so that no earlier copy is ever replaced, and flushes it.
Result<void> write_under(const std::filesystem::path& backup, std::string_view bytes,
                         bool& name_taken) {
  name_taken = false;
  const int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        kPrivateFileMode);
  if (fd < 0) {
    name_taken = errno == EEXIST;
    return make_error(error_text(errno));
  }
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) error = errno;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return success();
  ::unlink(backup.c_str());
  return make_error(error_text(error));
}

// Tries backup names of the label until one is free, with keep() making the copy under it.
template <class Keep>
Result<std::filesystem::path> keep_under_free_name(const std::filesystem::path& file,
                                                   std::string_view label, Keep keep) {
  const std::time_t now = std::time(nullptr);
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    const std::filesystem::path backup = backup_name(file, label, now, attempt);
    bool name_taken = false;
    auto kept = keep(backup, name_taken);
    if (kept) {
      remove_older_copies(file, label);
      return backup;
    }
    if (!name_taken) return make_error(kept.error());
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
  auto kept = keep_under_free_name(file, kDamagedLabel,
                                   [&file](const std::filesystem::path& backup, bool& name_taken) {
                                     return link_under(file, backup, name_taken);
                                   });
  if (!kept) return make_error("The damaged store file could not be kept: " + kept.error());
  return success();
}

Result<std::filesystem::path> keep_copy(const std::filesystem::path& file, std::string_view label,
                                        std::string_view bytes) {
  return keep_under_free_name(file, label,
                              [bytes](const std::filesystem::path& backup, bool& name_taken) {
                                return write_under(backup, bytes, name_taken);
                              });
}

}  // namespace kelvarn::store
