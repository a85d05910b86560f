#include "shell/run_options.h"

#include <string_view>

namespace kelvarn {

RunOptions parse_run_options(std::span<char* const> args) {
  RunOptions options;
  // args[0] is the program itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] && std::string_view(args[i]) == "--automation") options.automation = true;
  }
  return options;
}

}  // namespace kelvarn
