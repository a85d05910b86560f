#include "shell/plugins/store/task_thread.h"

#include <exception>
#include <utility>

namespace kelvarn::store {
namespace {

void run_task(TaskThread::Task& task) {
  try {
    if (task) task();
  } catch (const std::exception&) {
    // Each task answers for its own failures; one that throws must not end the thread.
  }
}

}  // namespace

TaskThread::TaskThread() : thread_([this] { run(); }) {}

TaskThread::~TaskThread() {
  finish();
}

void TaskThread::post(Task task) {
  if (!task) return;
  {
    const std::lock_guard lock(mutex_);
    if (!finishing_) {
      queue_.push_back(std::move(task));
      wake_.notify_one();
      return;
    }
  }
  run_task(task);
}

void TaskThread::post_later(const void* slot, std::chrono::milliseconds delay, Task task) {
  const std::lock_guard lock(mutex_);
  if (!task || finishing_) return;
  timed_[slot] = Timed{Clock::now() + delay, std::move(task)};
  wake_.notify_one();
}

void TaskThread::cancel_later(const void* slot) {
  const std::lock_guard lock(mutex_);
  timed_.erase(slot);
}

void TaskThread::finish() {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
    timed_.clear();
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void TaskThread::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    Task task = next_task(lock);
    if (!task) return;
    lock.unlock();
    run_task(task);
    task = nullptr;  // what it holds goes here, not under the lock
    lock.lock();
  }
}

TaskThread::Task TaskThread::next_task(std::unique_lock<std::mutex>& lock) {
  while (true) {
    if (!queue_.empty()) {
      Task task = std::move(queue_.front());
      queue_.pop_front();
      return task;
    }
    if (finishing_) return nullptr;
    if (timed_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto soonest = timed_.begin();
    for (auto it = timed_.begin(); it != timed_.end(); ++it) {
      if (it->second.due < soonest->second.due) soonest = it;
    }
    if (Clock::now() >= soonest->second.due) {
      Task task = std::move(soonest->second.task);
      timed_.erase(soonest);
      return task;
    }
    // A copy: the task may be replaced or dropped while this waits.
    const Clock::time_point due = soonest->second.due;
    wake_.wait_until(lock, due);
  }
}

}  // namespace kelvarn::store
