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
  for (const Case& c : {Case{{"kelvarn"}, false}, Case{{"kelvarn", "--automation"}, true},
                        Case{{"kelvarn", "--other", "--automation"}, true},
                        Case{{"--automation"}, false}, Case{{"kelvarn", "--Automation"}, false},
                        Case{{"kelvarn", "--automation=1"}, false}, Case{{}, false}}) {
    std::vector<char*> argv;
    for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
    EXPECT_EQ(parse_run_options(argv).automation, c.automation);
  }
}

}  // namespace
}  // namespace kelvarn
