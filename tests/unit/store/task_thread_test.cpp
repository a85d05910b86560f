#include "shell/plugins/store/task_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kelvarn::store::TaskThread;
using namespace std::chrono_literals;

// What the tasks did, in order; written from the thread, read once it has finished.
class Record {
 public:
  TaskThread::Task add(std::string what) {
    return [this, what] {
      const std::lock_guard lock(mutex_);
      done_.push_back(what);
    };
  }
  std::vector<std::string> done() {
    const std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> done_;
};

TEST(TaskThread, RunsTasksInTheOrderPostedOnAThreadOfItsOwn) {
  Record record;
  std::promise<std::thread::id> ran_on;
  TaskThread thread;
  thread.post(record.add("first"));
  thread.post([&ran_on] { ran_on.set_value(std::this_thread::get_id()); });
  thread.post([] { throw std::runtime_error("a task that fails"); });
  thread.post(record.add("after the failure"));
  EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
  thread.finish();
  EXPECT_EQ(record.done(), (std::vector<std::string>{"first", "after the failure"}));
}

TEST(TaskThread, ATimedTaskTakesThePlaceOfTheOnePendingUnderItsSlot) {
  Record record;
  std::promise<void> go_on;
  std::promise<void> ran;
  const int slots[2] = {};
  const void* slot = &slots[0];
  const void* other_slot = &slots[1];
  TaskThread thread;
  // Held here, the thread cannot run the timed tasks before they are replaced or cancelled.
  thread.post([held = go_on.get_future().share()] { held.wait(); });
  thread.post_later(slot, 0ms, record.add("replaced"));
  thread.post_later(other_slot, 0ms, record.add("cancelled"));
  thread.cancel_later(other_slot);
  thread.post_later(slot, 0ms, [&] {
    record.add("in its place")();
    ran.set_value();
  });
  go_on.set_value();
  ASSERT_EQ(ran.get_future().wait_for(60s), std::future_status::ready);
  thread.finish();
  EXPECT_EQ(record.done(), std::vector<std::string>{"in its place"});
}

TEST(TaskThread, FinishingRunsWhatWasPostedAndDropsWhatWaits) {
  Record record;
  const int slot = 0;
  TaskThread thread;
  thread.post(record.add("posted"));
  thread.post_later(&slot, 1h, record.add("waiting"));
  thread.finish();
  // Once finished, a task runs at once on the caller's thread.
  thread.post(record.add("after the end"));
  EXPECT_EQ(record.done(), (std::vector<std::string>{"posted", "after the end"}));
}

}  // namespace
