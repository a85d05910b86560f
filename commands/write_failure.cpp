#include "commands/write_failure.h"

#include "platform/path_probe.h"
#include "platform/path_rules.h"

namespace kelvarn {
namespace {

std::string_view last_part(std::string_view path) {
  while (path.size() > 1 && is_path_separator(path.back())) path.remove_suffix(1);
  std::size_t start = path.size();
  while (start > 0 && !is_path_separator(path[start - 1])) --start;
  const std::string_view name = path.substr(start);
  return name.empty() ? path : name;
}

}  // namespace

std::string folder_gone_text(std::string_view folder) {
  return "The folder " + std::string(last_part(folder)) + " no longer exists";
}

std::string explain_write_failure(std::string_view folder, std::string_view file_name,
                                  std::string error) {
  if (followed_path_kind(folder) != PathKind::Folder) {
    return folder_gone_text(folder) + ". " + error;
  }
  if (name_too_long(file_name)) {
    return "The name is too long: " + std::string(longest_name_text()) + ". " + error;
  }
  return error;
}

}  // namespace kelvarn
