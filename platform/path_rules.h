#pragma once

#include <string>
#include <string_view>

namespace kelvarn {

// The separator the system puts between a folder and a name.
char path_separator();

// Whether the character separates the parts of a path on this system.
bool is_path_separator(char c);

// Whether the path names one place whatever the current folder and drive are: "/..." on Linux;
// "C:\..." and "\\server\share\..." on Windows, where "\x" and "C:x" depend on the current drive
// and its folder and are not.
bool is_absolute_path(std::string_view path);

// The path of name inside folder: one separator between them.
inline std::string path_in_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || !is_path_separator(path.back())) path.push_back(path_separator());
  return path.append(name);
}

// Whether a name (UTF-8) is longer than the system allows for one part of a path, and how that
// limit is said to the user: "at most 255 bytes".
bool name_too_long(std::string_view name);
std::string_view longest_name_text();

// How a folder path with a NUL byte is refused: the system would read only its first part.
inline constexpr std::string_view kFolderPathHoldsNul =
    "The folder path must not contain a NUL byte";

}  // namespace kelvarn
