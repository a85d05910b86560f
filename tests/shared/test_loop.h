#pragma once

// The main loop of a test or benchmark, with no toolkit: the threads that save post their replies
// here, and the caller runs them when it waits for an answer.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace kelvarn::test {

// What the saving thread posts waits here until the caller runs it.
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

}  // namespace kelvarn::test
