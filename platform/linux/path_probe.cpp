#include "platform/path_probe.h"

#include <sys/stat.h>

#include <string>

namespace kelvarn {

bool path_exists(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  const std::string terminated(path);
  struct stat info;
  return ::stat(terminated.c_str(), &info) == 0;
}

}  // namespace kelvarn
