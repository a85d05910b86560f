#pragma once

// A throw-away folder with small helpers to lay out and read back files.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/shared/temp_folder.h"

namespace kelvarn::testing {

class TempTree {
 public:
  std::string path(const std::string& relative = {}) const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }
  void put(const std::string& relative, const std::string& content) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  std::string read(const std::string& relative) const {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::set<std::string> names(const std::string& relative = {}) const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path(relative))) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

 private:
  TempFolder folder_{"kelvarn-qs"};
  const std::filesystem::path& root_ = folder_.path();
};

}  // namespace kelvarn::testing
