#include "platform/path_rules.h"

#include <climits>

namespace kelvarn {

char path_separator() {
  return '/';
}

bool is_path_separator(char c) {
  return c == '/';
}

}  // namespace kelvarn

namespace kelvarn {

bool is_absolute_path(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

}  // namespace kelvarn

namespace kelvarn {

// The file systems in use count a name's bytes.
bool name_too_long(std::string_view name) {
  return name.size() > NAME_MAX;
}

std::string_view longest_name_text() {
  return "at most 255 bytes";
}

}  // namespace kelvarn
