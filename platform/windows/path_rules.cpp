#include "platform/path_rules.h"

#include "platform/windows/path_root.h"
#include "platform/windows/wide_text.h"

namespace kelvarn {

char path_separator() {
  return '\\';
}

// Windows accepts both slashes between the parts of a path.
bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_absolute_path(std::string_view path) {
  Result<std::wstring> wide = wide_path(path);
  if (!wide) return false;
  // A root of one separator ("\x") or of a drive alone ("C:x") leaves the drive or its folder to
  // the current one; every longer root names a drive's root or a share.
  return path_root_length(*wide) > 2;
}

// Windows counts a name in UTF-16 units: one for each character, two beyond the first plane.
bool name_too_long(std::string_view name) {
  std::size_t units = 0;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units > 255;
}

std::string_view longest_name_text() {
  return "at most 255 characters";
}

}  // namespace kelvarn
