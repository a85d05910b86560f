// The delayed call of the Windows shell: a thread timer, whose WM_TIMER the message loop (and any
// modal loop, a window being moved or a dialog) dispatches to the timer's procedure.

#include <windows.h>

#include <map>
#include <utility>

#include "shell/delayed_call.h"

namespace kelvarn {
namespace {

class Win32DelayedCall;

// Thread timers have no window to carry a pointer: the procedure finds its call by the timer's
// id. A WM_TIMER already queued for a killed timer finds nothing.
std::map<UINT_PTR, Win32DelayedCall*>& calls_by_timer() {
  static std::map<UINT_PTR, Win32DelayedCall*> calls;
  return calls;
}

class Win32DelayedCall final : public DelayedCall {
 public:
  Win32DelayedCall() = default;
  Win32DelayedCall(const Win32DelayedCall&) = delete;
  Win32DelayedCall& operator=(const Win32DelayedCall&) = delete;
  ~Win32DelayedCall() override { cancel(); }

  void start(std::chrono::milliseconds delay, std::function<void()> task) override {
    cancel();
    const auto ms = delay.count() < 0 ? 0 : delay.count();
    timer_ = SetTimer(nullptr, 0, static_cast<UINT>(ms), &Win32DelayedCall::fire);
    if (timer_ == 0) return;
    task_ = std::move(task);
    calls_by_timer()[timer_] = this;
  }

  void cancel() override {
    if (timer_ == 0) return;
    KillTimer(nullptr, timer_);
    calls_by_timer().erase(timer_);
    timer_ = 0;
    task_ = nullptr;
  }

  bool pending() const override { return timer_ != 0; }

 private:
  static void CALLBACK fire(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto found = calls_by_timer().find(timer);
    if (found == calls_by_timer().end()) {
      KillTimer(nullptr, timer);
      return;
    }
    Win32DelayedCall* self = found->second;
    // A thread timer repeats until it is killed.
    std::function<void()> task = std::exchange(self->task_, nullptr);
    self->cancel();
    run_due_task(task);
  }

  UINT_PTR timer_ = 0;
  std::function<void()> task_;
};

}  // namespace

std::unique_ptr<DelayedCall> make_delayed_call() {
  return std::make_unique<Win32DelayedCall>();
}

}  // namespace kelvarn
