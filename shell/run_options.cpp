/*
 * Scans the command line once and turns known switches into run options.
 */
#include "shell/run_options.h"

#include <string_view>

namespace kelvarn {

RunOptions parse_run_options(std::span<char* const> args) {
  RunOptions options;
  // args[0] is the program itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!args[i]) continue;
    const std::string_view arg(args[i]);
    if (arg == "--automation") options.automation = true;
    // Only the first request counts; --automation is tested above and so still works after --help.
    if (options.info != InfoRequest::None) continue;
    if (arg == "--version") options.info = InfoRequest::Version;
    if (arg == "--help") options.info = InfoRequest::Help;
  }
  return options;
}

}  // namespace kelvarn
