#include "shell/plugins/store/daily_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/os_error.h"

namespace kelvarn::store {
namespace {

constexpr std::size_t kDayLength = 10;  // YYYY-MM-DD

bool is_day(std::string_view text) {
  if (text.size() != kDayLength) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

// Where links are not supported: a copy made owner-only from its first byte.
Result<void> copy_for_owner(const std::filesystem::path& file, const std::filesystem::path& copy) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return make_error("The store file could not be read for its daily copy");
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return make_error(os_error_text(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = errno;
      ::close(fd);
      ::unlink(copy.c_str());
      return make_error(os_error_text(code));
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return make_error(os_error_text(errno));
  return success();
}

// A link keeps the bytes without copying them: the save that follows replaces the store file by
// a rename, so the linked bytes stay as they were.
Result<void> keep_as(const std::filesystem::path& file, const std::filesystem::path& copy) {
  if (::link(file.c_str(), copy.c_str()) == 0) {
    // The copy may hold secrets whatever mode an older file had.
    if (::chmod(copy.c_str(), 0600) != 0) return make_error(os_error_text(errno));
    return success();
  }
  if (errno == ENOENT || errno == EEXIST) return success();  // no file yet, or kept meanwhile
  return copy_for_owner(file, copy);
}

std::vector<std::filesystem::path> daily_copies(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  const std::string prefix = file.filename().string() + ".";
  std::error_code error;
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
  for (std::size_t i = kept; i < copies.size(); ++i) {
    std::error_code ignored;
    std::filesystem::remove(copies[i], ignored);
  }
}

}  // namespace

std::string local_day(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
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
  struct stat existing {};
  struct stat current {};
  // An empty file holds nothing worth a copy.
  const bool worth_keeping = ::stat(file.c_str(), &current) == 0 && current.st_size > 0;
  if (worth_keeping && ::lstat(copy.c_str(), &existing) != 0) {
    if (auto made = keep_as(file, copy); !made) {
      return make_error("The daily copy of the store could not be kept: " + made.error());
    }
  }
  remove_older_copies(file, kept);
  return success();
}

}  // namespace kelvarn::store
