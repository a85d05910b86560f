/*
 * Checks the retry loop with counting lambdas in place of the real opening and the real pause, so
 * it needs neither a clipboard nor any delay.
 */
#include "platform/windows/clipboard_open.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

// Waits fall between attempts, so success on the sixth and giving up after the sixth both take 5.
TEST(OpenWithRetries, SixAttemptsWithAWaitBetweenEachTwo) {
  const struct {
    int failures_before_success;
    bool opened;
    int attempts;
    int waits;
  } cases[] = {
      {0, true, 1, 0}, {1, true, 2, 1}, {5, true, 6, 5}, {6, false, 6, 5}, {100, false, 6, 5},
  };
  for (const auto& c : cases) {
    int attempts = 0;
    int waits = 0;
    const bool opened =
        open_with_retries([&] { return ++attempts > c.failures_before_success; }, [&] { ++waits; });
    EXPECT_EQ(opened, c.opened) << c.failures_before_success;
    EXPECT_EQ(attempts, c.attempts) << c.failures_before_success;
    EXPECT_EQ(waits, c.waits) << c.failures_before_success;
  }
  EXPECT_EQ(kClipboardOpenAttempts, 6);
  EXPECT_EQ(kClipboardRetryMilliseconds, 5u);
}

}  // namespace
}  // namespace kelvarn
