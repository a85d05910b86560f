#pragma once

// Throw-away folders for the tests that touch the file system, and reading back what is in them.
// POSIX only: the Windows tests have their own (tests/windows/platform/temp_folder.h).

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kelvarn::testing {

// A new folder "<prefix>-XXXXXX" under the system's temporary folder; the test stops if none can
// be made.
inline std::filesystem::path make_temp_folder(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder made for one test and removed with all it holds when the test is done, even when the
// test took away its own permissions.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "kelvarn-test") : path_(make_temp_folder(prefix)) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // The names in the folder, sorted.
  std::vector<std::string> entries() const { return names_in(path_); }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvarn::testing
