#pragma once

// The texts of the failures that end the program, and their ending.

#include <string>
#include <string_view>

namespace kelvarn {

// "error while running <product>: <detail>": the program could not start or go on running.
std::string running_error(std::string_view product, std::string_view detail);

// "Failed to setup app: <detail>": the windows or the setup hook failed.
std::string setup_error(std::string_view detail);

// Writes the message to the error output and ends the process at once, with status 1.
[[noreturn]] void fatal(const std::string& message);

}  // namespace kelvarn
