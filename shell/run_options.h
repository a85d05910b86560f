#pragma once

// The few switches the shell reads from its command line.

#include <span>

namespace kelvarn {

// Asked to print something and exit instead of opening the window.
enum class InfoRequest { None, Version, Help };

struct RunOptions {
  // Let a WebDriver session drive the window (the driver starts the program with this switch).
  bool automation = false;
  // The first of --version and --help, if given.
  InfoRequest info = InfoRequest::None;
};

// Unknown arguments are ignored: the toolkit and the driver may pass their own.
RunOptions parse_run_options(std::span<char* const> args);

}  // namespace kelvarn
