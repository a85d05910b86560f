// The delayed call as the Windows shell supplies it, run by the thread's own message loop.

#include "shell/delayed_call.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "tests/windows/shell/message_pump.h"

namespace kelvarn::windows_test {
namespace {

using std::chrono::milliseconds;

TEST(Win32DelayedCall, RunsOnceAfterTheDelay) {
  std::unique_ptr<DelayedCall> call = make_delayed_call();
  int runs = 0;
  const auto started = std::chrono::steady_clock::now();
  call->start(milliseconds(100), [&runs] { ++runs; });
  EXPECT_TRUE(call->pending());
  ASSERT_TRUE(pump_until([&runs] { return runs > 0; }));
  // The bound is 10 ms below the delay, so a timer that fires slightly early still passes.
  EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(90));
  EXPECT_FALSE(call->pending());
  // A thread timer repeats unless it is killed: it must not run again.
  pump_until([] { return false; }, milliseconds(300));
  EXPECT_EQ(runs, 1);
}

TEST(Win32DelayedCall, AStartReplacesTheRunStillPending) {
  std::unique_ptr<DelayedCall> call = make_delayed_call();
  std::vector<int> ran;
  call->start(milliseconds(30), [&ran] { ran.push_back(1); });
  call->start(milliseconds(60), [&ran] { ran.push_back(2); });
  // The wait outlasts both delays; had the first start survived, ran would hold 1 and then 2.
  pump_until([] { return false; }, milliseconds(400));
  EXPECT_EQ(ran, std::vector<int>{2});
}

TEST(Win32DelayedCall, NothingRunsAfterCancelOrDestruction) {
  int runs = 0;
  std::unique_ptr<DelayedCall> cancelled = make_delayed_call();
  cancelled->start(milliseconds(10), [&runs] { ++runs; });
  cancelled->cancel();
  EXPECT_FALSE(cancelled->pending());
  std::unique_ptr<DelayedCall> dropped = make_delayed_call();
  dropped->start(milliseconds(10), [&runs] { ++runs; });
  // Destroys the call while its run is still pending, the second way of stopping it besides
  // cancel().
  dropped.reset();
  pump_until([] { return false; }, milliseconds(300));
  EXPECT_EQ(runs, 0);
}

TEST(Win32DelayedCall, ATaskMayStartItsCallAgain) {
  std::unique_ptr<DelayedCall> call = make_delayed_call();
  int runs = 0;
  // The task refers to itself by reference, so this variable must outlive the runs. Runs 1 and 2
  // start the call again and run 3 does not. The restart happens inside the running task: a call
  // that cleared its timer after the task returned would lose it, and runs would stay at 1.
  std::function<void()> task = [&] {
    if (++runs < 3) call->start(milliseconds(10), task);
  };
  call->start(milliseconds(10), task);
  ASSERT_TRUE(pump_until([&runs] { return runs == 3; }));
  // Leaves time for a fourth run, which must not come.
  pump_until([] { return false; }, milliseconds(200));
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(call->pending());
}

}  // namespace
}  // namespace kelvarn::windows_test
