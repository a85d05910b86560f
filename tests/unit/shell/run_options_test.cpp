/*
 * Checks the reading of the command line into options. Switches count only when spelled exactly,
 * unknown arguments are passed over, and the first element is taken as the program's name.
 */
#include "shell/run_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvarn {
namespace {

TEST(RunOptions, AutomationOnlyWithItsSwitch) {
  struct Case {
    std::vector<const char*> args;
    bool automation;
  };
  // Even a lone --automation at index 0 stays off, and an empty list is accepted as well.
  for (const Case& c : {Case{{"kelvarn"}, false}, Case{{"kelvarn", "--automation"}, true},
                        Case{{"kelvarn", "--other", "--automation"}, true},
                        Case{{"--automation"}, false}, Case{{"kelvarn", "--Automation"}, false},
                        Case{{"kelvarn", "--automation=1"}, false}, Case{{}, false}}) {
    std::vector<char*> argv;
    // The parser takes char* as main does. The cast only drops const, so the literals behind it
    // must not be written to.
    for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
    EXPECT_EQ(parse_run_options(argv).automation, c.automation);
  }
}

TEST(RunOptions, TheFirstInformationRequestCounts) {
  struct Case {
    std::vector<const char*> args;
    InfoRequest info;
  };
  // With both requests present the earlier one counts: --help before --version gives Help, the
  // reverse gives Version.
  for (const Case& c :
       {Case{{"kelvarn"}, InfoRequest::None}, Case{{"kelvarn", "--version"}, InfoRequest::Version},
        Case{{"kelvarn", "--help"}, InfoRequest::Help},
        Case{{"kelvarn", "--other", "--help", "--version"}, InfoRequest::Help},
        Case{{"kelvarn", "--version", "--help"}, InfoRequest::Version},
        Case{{"kelvarn", "-v", "-h", "--Version", "--help=1"}, InfoRequest::None},
        Case{{"--version"}, InfoRequest::None}}) {
    std::vector<char*> argv;
    for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
    EXPECT_EQ(parse_run_options(argv).info, c.info) << c.args.size();
  }
}

}  // namespace
}  // namespace kelvarn
