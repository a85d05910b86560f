#include "platform/path_rules.h"

namespace kelvarn {

char path_separator() {
  return '\\';
}

// Windows accepts both slashes between the parts of a path.
bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace kelvarn
