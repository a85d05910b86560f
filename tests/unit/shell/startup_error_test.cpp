#include "shell/startup_error.h"

#include <gtest/gtest.h>

#include "shell/lifecycle_limits.h"
#include "shell/restart_cap.h"

namespace kelvarn {
namespace {

TEST(StartupError, NamesTheProductBeforeTheDetail) {
  EXPECT_EQ(running_error("Kelvarn", "the web view runtime is not installed"),
            "error while running Kelvarn: the web view runtime is not installed");
  EXPECT_EQ(running_error("Other", ""), "error while running Other: ");
}

TEST(StartupError, SetupFailuresSayWhatFailed) {
  EXPECT_EQ(setup_error("window main was not created"),
            "Failed to setup app: window main was not created");
}

TEST(StartupErrorDeathTest, FatalWritesTheMessageAloneAndExitsWithOne) {
  EXPECT_EXIT(fatal("error while running Kelvarn: no display"), ::testing::ExitedWithCode(1),
              "^error while running Kelvarn: no display\n$");
}

TEST(RestartCap, AllowsTheSetNumberOfRestartsAndNoneAfter) {
  RestartCap cap(kMaxPageRestarts);
  for (int restart = 0; restart < kMaxPageRestarts; ++restart) {
    EXPECT_TRUE(cap.take()) << "restart " << restart;
  }
  EXPECT_FALSE(cap.take());
  EXPECT_FALSE(cap.take()) << "a refused restart stays refused";
}

TEST(RestartCap, ZeroAllowsNone) {
  RestartCap cap(0);
  EXPECT_FALSE(cap.take());
}

}  // namespace
}  // namespace kelvarn
