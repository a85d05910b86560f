#include "shell/startup_error.h"

#include <cstdio>
#include <cstdlib>

namespace kelvarn {

std::string running_error(std::string_view product, std::string_view detail) {
  std::string text = "error while running ";
  text += product;
  text += ": ";
  text += detail;
  return text;
}

std::string setup_error(std::string_view detail) {
  return "Failed to setup app: " + std::string(detail);
}

void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace kelvarn
