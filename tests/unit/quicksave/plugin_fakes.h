#pragma once

// What the plug-in tests share: the main loop that the saving threads post their replies to, and
// a call of a plug-in's operation answered through it.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "shell/plugin.h"
#include "tests/unit/commands/fake_window.h"
#include "tests/unit/commands/test_support.h"

namespace kelvarn::testing {

using PageWindow = FakeWindow;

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

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// Calls the operation; operations that save are answered once the loop has run their reply.
inline Reply call_plugin(Plugin& plugin, Loop& loop, const std::string& operation,
                         const std::string& args = "{}") {
  auto replies = std::make_shared<Replies>();
  const std::string command = "plugin:" + std::string(plugin.name()) + "|" + operation;
  plugin.invoke(operation, make_invocation(command, args, replies));
  if (replies->received.empty()) loop.run_one();
  EXPECT_EQ(replies->received.size(), 1u) << operation;
  return replies->received.empty() ? Reply{} : replies->received.front();
}

// A reply that must have succeeded, as JSON.
inline nlohmann::json parsed(const Reply& reply) {
  EXPECT_TRUE(reply.ok) << reply.body;
  return nlohmann::json::parse(reply.body, nullptr, false);
}

}  // namespace kelvarn::testing
