#pragma once

// The names the program picks for files it adds to a user's folder: "name.ext" first, then
// "name (2).ext", "name (3).ext", ... The file is then created exclusively under the first name
// that is free at that moment (see free_file.h).

#include <string>
#include <string_view>

namespace kelvarn {

struct NameParts {
  std::string stem;       // "report", "archive", ".bashrc"
  std::string extension;  // ".pdf", ".tar.gz", "" (with its dot)
};

// Splits at the last dot, keeping compound archive endings (".tar.gz") together. A leading dot
// belongs to the stem: ".bashrc" has no extension and becomes ".bashrc (2)".
NameParts split_file_name(std::string_view name);

// The candidate for try number n (1 is the name itself).
std::string numbered_name(const NameParts& parts, unsigned n);

// How many numbered names are tried before giving up on a folder.
inline constexpr unsigned kMaxNameTries = 10000;

}  // namespace kelvarn
