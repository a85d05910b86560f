#pragma once

// One thread that runs tasks in the order they are posted, and timed tasks once their delay has
// passed. The store's work runs here, off the main loop: parsing the whole state of a big store
// and writing it out takes seconds, during which the panel must go on answering.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kelvarn::store {

class TaskThread {
 public:
  using Task = std::function<void()>;

  TaskThread();
  ~TaskThread();  // as finish()

  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Runs task after every task posted before it; an empty one is dropped. Once finished, runs it at
  // once on the caller's thread, so that no call goes unanswered.
  void post(Task task);
  // Runs task once after the delay, in place of a timed task still pending under the same slot.
  void post_later(const void* slot, std::chrono::milliseconds delay, Task task);
  // Drops the timed task pending under the slot, if any.
  void cancel_later(const void* slot);

  // Runs every task posted so far, drops the timed ones and ends the thread.
  void finish();

 private:
  using Clock = std::chrono::steady_clock;
  struct Timed {
    Clock::time_point due;
    Task task;
  };

  void run();
  // The next task to run now, or nothing; waits while there is none and the thread goes on.
  Task next_task(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::map<const void*, Timed> timed_;
  bool finishing_ = false;
  std::thread thread_;  // last: started once everything it uses exists
};

}  // namespace kelvarn::store
