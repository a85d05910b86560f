/*
 * Checks a folder and a file name, then joins them into the path to write. All checks run before
 * any joining, and the first one that fails decides the error text.
 */
#include "commands/save_target.h"

#include <algorithm>

#include "commands/ensure_extension.h"
#include "platform/path_rules.h"

namespace kelvarn {
namespace {

Error refused(std::string_view reason) {
  return make_error("Write failed: " + std::string(reason));
}

}  // namespace

Result<std::string> save_target(std::string_view folder_path, std::string_view filename,
                                std::string_view extension) {
  // Must come first: path.back() below needs a folder that is not empty.
  if (folder_path.empty()) return refused("the folder path is empty");
  if (folder_path.find('\0') != std::string_view::npos) {
    return refused("the folder path must not contain a NUL byte");
  }
  if (std::any_of(filename.begin(), filename.end(), is_path_separator)) {
    return refused("the file name must not contain a path separator");
  }
  if (filename.find('\0') != std::string_view::npos) {
    return refused("the file name must not contain a NUL byte");
  }
  if (filename == "." || filename == "..") return refused("the file name must not be . or ..");

  std::string path(folder_path);
  // A folder that already ends in a separator, such as a root, gets no second one.
  if (!is_path_separator(path.back())) path.push_back(path_separator());
  path += ensure_extension(filename, extension);
  return path;
}

}  // namespace kelvarn
