#pragma once

// A plug-in's operation called as the page calls it, on every system: the test's main loop that
// the saving threads post their replies to, and the one reply of a call answered through it.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/invocation.h"
#include "shell/plugin.h"

namespace kelvarn::test {

// The main loop of the test: what the saving thread posts waits here until the test runs it.
class Loop {
 public:
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_one();
  }
  void run_one() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !tasks_.empty(); });
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
  }
  // Runs what has been posted so far, without waiting for more.
  void run_posted() {
    for (;;) {
      std::unique_lock lock(mutex_);
      if (tasks_.empty()) return;
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// Calls the operation; operations that save are answered once the loop has run their reply.
inline Reply call_plugin(Plugin& plugin, Loop& loop, const std::string& operation,
                         const std::string& args = "{}") {
  auto replies = std::make_shared<std::vector<Reply>>();
  Invocation invocation;
  invocation.command = "plugin:" + std::string(plugin.name()) + "|" + operation;
  invocation.args_json = args;
  invocation.responder =
      Responder([replies](Reply reply) { replies->push_back(std::move(reply)); });
  plugin.invoke(operation, std::move(invocation));
  if (replies->empty()) loop.run_one();
  EXPECT_EQ(replies->size(), 1u) << operation;
  return replies->empty() ? Reply{} : replies->front();
}

}  // namespace kelvarn::test
