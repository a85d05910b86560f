#pragma once

// Work run once on the main loop after a delay. Each shell supplies it from its own loop (a GLib
// timeout with GTK, a thread timer of the Win32 message loop on Windows), so that toolkit-free
// code can wait without knowing the toolkit.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace kelvarn {

class DelayedCall {
 public:
  virtual ~DelayedCall() = default;  // a pending run is dropped

  // Runs task once on the main loop after the delay, in place of a run still pending. Main
  // thread only.
  virtual void start(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // Drops the pending run, if any.
  virtual void cancel() = 0;
  virtual bool pending() const = 0;
};

// A delayed call of the main loop, idle until started.
std::unique_ptr<DelayedCall> make_delayed_call();

// How the shells run a task that has come due: taken out of its call first, since the task may
// start the call again, and with nothing let out into the loop's callback.
inline void run_due_task(std::function<void()>& held) {
  std::function<void()> task = std::exchange(held, nullptr);
  try {
    if (task) task();
  } catch (const std::exception&) {
  }
}

}  // namespace kelvarn
