#pragma once

#include <string>

namespace kelvarn {

// The system's message for an errno value followed by " (os error N)", the form in which the
// program reports every operating-system failure: "No such file or directory (os error 2)".
std::string os_error_text(int code);

}  // namespace kelvarn
