#pragma once

#include <string>
#include <string_view>

namespace kelvarn {

// One argument written so that the usual Windows command-line parsing (CommandLineToArgvW, the
// C runtime's) reads it back unchanged. Left bare unless it is empty or holds white space or a
// quote; inside quotes, backslashes are doubled only where they come before a quote.
std::wstring quote_command_line_argument(std::wstring_view argument);

}  // namespace kelvarn
