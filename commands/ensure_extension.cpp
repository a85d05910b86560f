/*
 * Adds a lower-case extension only where the name lacks it: "Photo.PNG" with ".png" stays as
 * given, "photo" becomes "photo.png".
 */
#include "commands/ensure_extension.h"

namespace kelvarn {

std::string ensure_extension(std::string_view name, std::string_view extension) {
  const std::string lower = unicode_lower(name);
  if (lower.size() >= extension.size() && lower.ends_with(extension)) return std::string(name);
  std::string result(name);
  result.append(extension);
  return result;
}

}  // namespace kelvarn
