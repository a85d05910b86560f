/*
 * Lists a folder through the error_code overloads of the directory iterator, so a folder that
 * cannot be opened yields an empty list rather than a filesystem exception.
 */
#include "commands/folder_names.h"

#include <filesystem>
#include <system_error>

namespace kelvarn {

std::vector<std::string> folder_entry_names(const std::string& folder, std::size_t limit) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(std::filesystem::u8path(folder), error);
  if (error) return names;
  for (auto end = std::filesystem::directory_iterator(); entries != end && names.size() < limit;
       entries.increment(error)) {
    if (error) break;
    names.push_back(entries->path().filename().string());
  }
  return names;
}

}  // namespace kelvarn
