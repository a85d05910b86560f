#include "platform/os_error.h"

#include <string.h>

namespace kelvarn {

std::string os_error_text(int code) {
  char buffer[256];
  // The GNU strerror_r returns either buffer or a static text; both stay valid here.
  const char* message = strerror_r(code, buffer, sizeof buffer);
  std::string text = message != nullptr ? message : "Unknown error";
  text += " (os error ";
  text += std::to_string(code);
  text += ')';
  return text;
}

}  // namespace kelvarn
