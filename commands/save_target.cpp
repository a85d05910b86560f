#include "commands/save_target.h"

#include "commands/ensure_extension.h"

namespace kelvarn {
namespace {

constexpr char kSeparator = '/';

Error refused(std::string_view reason) {
  return make_error("Write failed: " + std::string(reason));
}

}  // namespace

Result<std::string> save_target(std::string_view folder_path, std::string_view filename,
                                std::string_view extension) {
  if (folder_path.empty()) return refused("the folder path is empty");
  if (folder_path.find('\0') != std::string_view::npos) {
    return refused("the folder path must not contain a NUL byte");
  }
  if (filename.find(kSeparator) != std::string_view::npos) {
    return refused("the file name must not contain a path separator");
  }
  if (filename.find('\0') != std::string_view::npos) {
    return refused("the file name must not contain a NUL byte");
  }
  if (filename == "." || filename == "..") return refused("the file name must not be . or ..");

  std::string path(folder_path);
  if (path.back() != kSeparator) path.push_back(kSeparator);
  path += ensure_extension(filename, extension);
  return path;
}

}  // namespace kelvarn
