#pragma once

// Throw-away folders and file reading for tests that touch the file system.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kelvarn::testing {

inline std::filesystem::path make_temp_folder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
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

// The application-data folder comes from the user data folder, which GLib reads once per process:
// a test binary that reaches it defines one of these at namespace scope, so that it is pointed
// somewhere harmless before anything asks.
struct TempDataHome {
  TempDataHome() : folder(make_temp_folder("data-home")) {
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~TempDataHome() { std::filesystem::remove_all(folder); }
  TempDataHome(const TempDataHome&) = delete;
  TempDataHome& operator=(const TempDataHome&) = delete;

  std::filesystem::path folder;
};

}  // namespace kelvarn::testing
