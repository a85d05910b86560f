/*
 * Holds the Linux path syntax: the slash alone separates names and, leading, makes a path
 * absolute.
 */
#include "platform/path_rules.h"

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
