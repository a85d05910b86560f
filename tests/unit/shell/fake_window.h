/*
 * Stands in for a real window in tests: queries return fixed or preset values, and calls that
 * move, resize, minimize or close it succeed and append a line to a log. A test sets the monitors
 * before it asks for them and reads the log afterwards to see which calls arrived, in what order
 * and with which numbers.
 */
#pragma once

// A window that records what is done to it.

#include <string>
#include <vector>

#include "shell/shell_window.h"

namespace kelvarn::testing {

class FakeWindow : public ShellWindow {
 public:
  explicit FakeWindow(std::string label = "main") : label_(std::move(label)) {}

  std::string label() const override { return label_; }
  Result<PhysicalPosition> outer_position() const override { return PhysicalPosition{-20, 40}; }
  Result<PhysicalPosition> inner_position() const override { return PhysicalPosition{-20, 40}; }
  Result<PhysicalSize> outer_size() const override { return PhysicalSize{560, 1800}; }
  Result<PhysicalSize> inner_size() const override { return PhysicalSize{560, 1800}; }
  Result<double> scale_factor() const override { return 2.0; }
  Result<std::optional<Monitor>> current_monitor() const override { return current; }
  // The one query that fails, so a test can follow an error through the caller.
  Result<std::optional<Monitor>> primary_monitor() const override {
    return make_error("no display");
  }
  Result<std::vector<Monitor>> available_monitors() const override { return monitors; }
  Result<void> set_position(LogicalPosition position) override {
    // std::to_string prints six decimals, so x 12.5 and y -40 give "move 12.500000 -40.000000".
    log.push_back("move " + std::to_string(position.x) + " " + std::to_string(position.y));
    return success();
  }
  Result<void> set_size(LogicalSize size) override {
    log.push_back("size " + std::to_string(size.width) + " " + std::to_string(size.height));
    return success();
  }
  Result<void> set_resizable(bool resizable) override {
    log.push_back(resizable ? "resizable" : "fixed");
    return success();
  }
  Result<void> minimize() override {
    log.push_back("minimize");
    return success();
  }
  Result<void> close() override {
    log.push_back("close");
    return success();
  }
  Result<void> start_dragging() override { return make_error("No mouse button is pressed"); }
  Result<void> bring_to_front(const std::string&) override { return success(); }
  void add_event_listener(WindowEventListener) override {}
  std::string title() const override { return "Kelvarn \"panel\""; }
  // Resizable is the only flag that reads as set.
  Result<bool> flag(WindowFlag flag) const override { return flag == WindowFlag::Resizable; }

  // While this is empty, current_monitor succeeds without a monitor, which is not the same as the
  // error of primary_monitor.
  std::optional<Monitor> current;
  std::vector<Monitor> monitors;
  mutable std::vector<std::string> log;

 private:
  std::string label_;
};

}  // namespace kelvarn::testing
