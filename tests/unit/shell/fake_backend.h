#pragma once

// A shell backend with no toolkit: a window whose page and destruction the test drives, and a
// delayed call the test fires.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/delayed_call.h"
#include "shell/window_base.h"

namespace kelvarn::testing {

// What the window's close bound was started with; fire() runs it as the loop would.
struct DelayedCallState {
  std::optional<std::chrono::milliseconds> delay;
  std::function<void()> task;
  int starts = 0;
  void fire() {
    delay.reset();
    run_due_task(task);
  }
};

class FakeDelayedCall final : public DelayedCall {
 public:
  explicit FakeDelayedCall(std::shared_ptr<DelayedCallState> state) : state_(std::move(state)) {}
  void start(std::chrono::milliseconds delay, std::function<void()> task) override {
    state_->delay = delay;
    state_->task = std::move(task);
    ++state_->starts;
  }
  void cancel() override {
    state_->delay.reset();
    state_->task = nullptr;
  }
  bool pending() const override { return state_->delay.has_value(); }

 private:
  std::shared_ptr<DelayedCallState> state_;
};

class BackendWindow final : public WindowBase {
 public:
  explicit BackendWindow(std::string label, std::function<void()> on_destroyed = {})
      : BackendWindow(std::move(label), std::make_shared<DelayedCallState>(),
                      std::move(on_destroyed)) {}
  BackendWindow(std::string label, std::shared_ptr<DelayedCallState> close_bound,
                std::function<void()> on_destroyed)
      : WindowBase(std::move(label), std::make_unique<FakeDelayedCall>(close_bound),
                   std::move(on_destroyed)),
        bound(std::move(close_bound)) {}

  // The toolkit destroys the window, as the window manager or the program would.
  void destroy_by_toolkit() {
    if (!open) return;
    open = false;
    destroyed();
  }
  // The page's close hook answers.
  void page_answers() {
    if (auto done = std::exchange(page_done, nullptr)) done();
  }
  using WindowBase::emit;

  Result<PhysicalPosition> outer_position() const override { return PhysicalPosition{}; }
  Result<PhysicalPosition> inner_position() const override { return PhysicalPosition{}; }
  Result<PhysicalSize> outer_size() const override { return PhysicalSize{}; }
  Result<PhysicalSize> inner_size() const override { return PhysicalSize{}; }
  Result<double> scale_factor() const override { return 1.0; }
  Result<std::optional<Monitor>> current_monitor() const override {
    return std::optional<Monitor>{};
  }
  Result<std::optional<Monitor>> primary_monitor() const override {
    return std::optional<Monitor>{};
  }
  Result<std::vector<Monitor>> available_monitors() const override {
    return std::vector<Monitor>{};
  }
  Result<void> set_position(LogicalPosition) override { return success(); }
  Result<void> set_size(LogicalSize) override { return success(); }
  Result<void> set_resizable(bool) override { return success(); }
  Result<void> minimize() override { return success(); }
  Result<void> close() override {
    request_close();
    return success();
  }
  Result<void> start_dragging() override { return success(); }
  Result<void> bring_to_front(const std::string&) override { return success(); }
  std::string title() const override { return ""; }
  Result<bool> flag(WindowFlag) const override { return false; }

  std::shared_ptr<DelayedCallState> bound;
  bool open = true;
  bool answer_at_once = false;
  int page_waits = 0;
  int destroy_calls = 0;
  std::function<void()> page_done;

 protected:
  bool is_open_impl() const override { return open; }
  void finish_page_impl(std::function<void()> done) override {
    ++page_waits;
    page_done = std::move(done);
    if (answer_at_once) page_answers();
  }
  void destroy_impl() override {
    ++destroy_calls;
    destroy_by_toolkit();
  }
};

}  // namespace kelvarn::testing
