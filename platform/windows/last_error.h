#pragma once

#include "common/result.h"

namespace kelvarn {

// The calling thread's last Windows error (GetLastError) in the program's form of an operating
// system failure (platform/os_error.h). Read it right after the call that failed.
Error last_error();

}  // namespace kelvarn
