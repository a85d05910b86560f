#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace kelvarn {

// Creates the file or truncates it to zero length, writes every byte and closes it. The error is
// the operating system's text (see os_error.h). A failure part way may leave a short file: this is
// for files in the user's folders, not for the program's own state files. On Linux only a regular
// file (or a missing one) is written: a named pipe, a socket or a device is refused at once.
Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace kelvarn
