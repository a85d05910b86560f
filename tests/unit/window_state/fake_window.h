/*
 * Lets window-placement code run without a real window. Queries return public fields that a test
 * overwrites with values or errors beforehand, while position and size changes append text to a
 * shared log that the test compares afterwards. The remaining operations succeed without effect,
 * and listeners are dropped, so no event ever comes from here; a test hands events to the code it
 * exercises.
 */
#pragma once

// A window whose answers the test decides and whose placements it records.

#include <optional>
#include <string>
#include <vector>

#include "shell/window.h"

namespace kelvarn::testing {

class FakeWindow : public Window {
 public:
  Result<PhysicalPosition> outer_position_result = PhysicalPosition{0, 0};
  Result<PhysicalSize> outer_size_result = PhysicalSize{280, 900};
  Result<double> scale_factor_result = 1.0;
  // An empty optional is a successful answer meaning no monitor, distinct from an error result.
  Result<std::optional<Monitor>> current_monitor_result = std::optional<Monitor>();
  Result<std::vector<Monitor>> available_monitors_result = std::vector<Monitor>();
  Result<void> set_position_result;
  Result<void> set_size_result;

  // "position x y" and "size w h", in the order asked.
  std::vector<std::string> calls;

  std::string label() const override { return "main"; }
  Result<PhysicalPosition> outer_position() const override { return outer_position_result; }
  // Inner and outer answers share one field, so a test cannot tell from the numbers which of the
  // two was asked for.
  Result<PhysicalPosition> inner_position() const override { return outer_position_result; }
  Result<PhysicalSize> outer_size() const override { return outer_size_result; }
  Result<PhysicalSize> inner_size() const override { return outer_size_result; }
  Result<double> scale_factor() const override { return scale_factor_result; }
  Result<std::optional<Monitor>> current_monitor() const override { return current_monitor_result; }
  Result<std::optional<Monitor>> primary_monitor() const override { return current_monitor_result; }
  Result<std::vector<Monitor>> available_monitors() const override {
    return available_monitors_result;
  }
  Result<void> set_position(LogicalPosition position) override {
    // Logged before the result is returned, so a call set up to fail still shows in the list.
    calls.push_back("position " + number(position.x) + " " + number(position.y));
    return set_position_result;
  }
  Result<void> set_size(LogicalSize size) override {
    calls.push_back("size " + number(size.width) + " " + number(size.height));
    return set_size_result;
  }
  Result<void> set_resizable(bool) override { return success(); }
  Result<void> minimize() override { return success(); }
  Result<void> close() override { return success(); }
  Result<void> start_dragging() override { return success(); }
  Result<void> bring_to_front(const std::string&) override { return success(); }
  void add_event_listener(WindowEventListener) override {}

  // A monitor that is both the current one and the only one.
  void stand_on(const Monitor& monitor) {
    current_monitor_result = std::optional<Monitor>(monitor);
    available_monitors_result = std::vector<Monitor>{monitor};
  }

 private:
  // std::to_string gives six decimals: 2000.5 becomes "2000.500000", then "2000.5". For 10,
  // erasing zeros stops at the point, leaving "10.", and the point is dropped next, so the zero of
  // 10 survives. Magnitudes below half a millionth come out as zero.
  static std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }
};

}  // namespace kelvarn::testing
