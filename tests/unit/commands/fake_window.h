/*
 * Stands in for a real window in the command tests, so they can check what a command did without
 * opening one. Minimizing and closing succeed and are noted in one list, page events go into
 * another, and tests read both directly. Queries and the remaining operations return an error, so
 * a command that starts to rely on them shows up as a failure.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/window.h"

namespace kelvarn::testing {

// Records the operations asked of it and the page events sent through it, in order; everything
// else is a plain failure.
class FakeWindow final : public Window {
 public:
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> events;

  std::string label() const override { return "main"; }
  Result<PhysicalPosition> outer_position() const override { return unsupported(); }
  Result<PhysicalPosition> inner_position() const override { return unsupported(); }
  Result<PhysicalSize> outer_size() const override { return unsupported(); }
  Result<PhysicalSize> inner_size() const override { return unsupported(); }
  Result<double> scale_factor() const override { return unsupported(); }
  Result<std::optional<Monitor>> current_monitor() const override { return unsupported(); }
  Result<std::optional<Monitor>> primary_monitor() const override { return unsupported(); }
  Result<std::vector<Monitor>> available_monitors() const override { return unsupported(); }
  Result<void> set_position(LogicalPosition) override { return unsupported(); }
  Result<void> set_size(LogicalSize) override { return unsupported(); }
  Result<void> set_resizable(bool) override { return unsupported(); }
  Result<void> start_dragging() override { return unsupported(); }
  Result<void> bring_to_front(const std::string&) override { return unsupported(); }
  // Listeners are dropped, so a test cannot expect window events to come back through them.
  void add_event_listener(WindowEventListener) override {}
  // The name is copied because a string_view does not own its text.
  void send_page_event(std::string_view name, const std::string& detail) override {
    events.emplace_back(std::string(name), detail);
  }

  Result<void> minimize() override {
    calls.push_back("minimize");
    return success();
  }
  Result<void> close() override {
    calls.push_back("close");
    return success();
  }

 private:
  // Returning a bare Error lets one helper serve all the Result types above, as each can be built
  // from it.
  static Error unsupported() { return make_error("not part of this test"); }
};

}  // namespace kelvarn::testing
