#pragma once

// A window whose answers the test decides, and which records what is asked of it and the page
// events sent through it, in order.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/shell_window.h"

namespace kelvarn::testing {

class FakeWindow : public ShellWindow {
 public:
  explicit FakeWindow(std::string label = "main") : label_(std::move(label)) {}

  Result<PhysicalPosition> outer_position_result = PhysicalPosition{0, 0};
  Result<PhysicalSize> outer_size_result = PhysicalSize{280, 900};
  Result<double> scale_factor_result = 1.0;
  Result<std::optional<Monitor>> current_monitor_result = std::optional<Monitor>();
  Result<std::optional<Monitor>> primary_monitor_result = std::optional<Monitor>();
  Result<std::vector<Monitor>> available_monitors_result = std::vector<Monitor>();
  Result<void> set_position_result;
  Result<void> set_size_result;
  Result<void> start_dragging_result;
  std::string title_text;
  bool resizable = true;

  // "position x y", "size w h", "resizable" or "fixed", "minimize", "close" and "bring_to_front
  // <token>", in the order asked.
  std::vector<std::string> calls;
  // The name and detail of each page event.
  std::vector<std::pair<std::string, std::string>> events;

  std::string label() const override { return label_; }
  Result<PhysicalPosition> outer_position() const override { return outer_position_result; }
  Result<PhysicalPosition> inner_position() const override { return outer_position_result; }
  Result<PhysicalSize> outer_size() const override { return outer_size_result; }
  Result<PhysicalSize> inner_size() const override { return outer_size_result; }
  Result<double> scale_factor() const override { return scale_factor_result; }
  Result<std::optional<Monitor>> current_monitor() const override { return current_monitor_result; }
  Result<std::optional<Monitor>> primary_monitor() const override { return primary_monitor_result; }
  Result<std::vector<Monitor>> available_monitors() const override {
    return available_monitors_result;
  }
  Result<void> set_position(LogicalPosition position) override {
    calls.push_back("position " + number(position.x) + " " + number(position.y));
    return set_position_result;
  }
  Result<void> set_size(LogicalSize size) override {
    calls.push_back("size " + number(size.width) + " " + number(size.height));
    return set_size_result;
  }
  Result<void> set_resizable(bool value) override {
    calls.push_back(value ? "resizable" : "fixed");
    resizable = value;
    return success();
  }
  Result<void> minimize() override {
    calls.push_back("minimize");
    return success();
  }
  Result<void> close() override {
    calls.push_back("close");
    return success();
  }
  Result<void> start_dragging() override { return start_dragging_result; }
  Result<void> bring_to_front(const std::string& activation_token) override {
    calls.push_back("bring_to_front " + activation_token);
    return success();
  }
  void add_event_listener(WindowEventListener) override {}
  void send_page_event(std::string_view name, const std::string& detail) override {
    events.emplace_back(std::string(name), detail);
  }
  std::string title() const override { return title_text; }
  Result<bool> flag(WindowFlag which) const override {
    return which == WindowFlag::Resizable && resizable;
  }

  // A monitor that is both the current one and the only one.
  void stand_on(const Monitor& monitor) {
    current_monitor_result = std::optional<Monitor>(monitor);
    available_monitors_result = std::vector<Monitor>{monitor};
  }

 private:
  static std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  std::string label_;
};

}  // namespace kelvarn::testing
