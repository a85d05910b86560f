/*
 * Gives a test its own folder on disk for as long as one object lives. The constructor makes the
 * folder and the destructor deletes it with its contents; in between, the helpers take paths
 * relative to it, so a test can lay out files, run code on them and look at what is left.
 */
#pragma once

// A throw-away folder with small helpers to lay out and read back files.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace kelvarn::testing {

class TempTree {
 public:
  TempTree() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvarn-qs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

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
  std::filesystem::path root_;
};

}  // namespace kelvarn::testing
