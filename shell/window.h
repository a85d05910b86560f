#pragma once

// What the rest of the program may do with a window, without knowing the toolkit.
// The GTK implementation lives in shell/gtk/; tests use fakes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace kelvarn {

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct Monitor {
  std::string name;
  PhysicalPosition position;  // top-left corner of the whole monitor area
  PhysicalSize size;          // the whole area, not the work area
  double scale_factor = 1.0;
};

enum class WindowEventKind { CloseRequested, Moved, Resized, Focused, Unfocused, Destroyed };

struct WindowEvent {
  WindowEventKind kind;
};

using WindowEventListener = std::function<void(const WindowEvent&)>;

class Window {
 public:
  virtual ~Window() = default;

  virtual std::string label() const = 0;

  virtual Result<PhysicalPosition> outer_position() const = 0;
  virtual Result<PhysicalPosition> inner_position() const = 0;
  virtual Result<PhysicalSize> outer_size() const = 0;
  virtual Result<PhysicalSize> inner_size() const = 0;
  virtual Result<double> scale_factor() const = 0;
  // Ok(nullopt) when the window stands on no monitor.
  virtual Result<std::optional<Monitor>> current_monitor() const = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() const = 0;
  virtual Result<std::vector<Monitor>> available_monitors() const = 0;

  virtual Result<void> set_position(LogicalPosition position) = 0;
  virtual Result<void> set_size(LogicalSize size) = 0;
  virtual Result<void> set_resizable(bool resizable) = 0;

  virtual Result<void> minimize() = 0;
  // Raises the same close request as the window manager's close: listeners see
  // CloseRequested, then the window is destroyed.
  virtual Result<void> close() = 0;
  // Moves the window with the pointer, from the last button press the web view received.
  virtual Result<void> start_dragging() = 0;
  // Shows the window un-minimised, raised and focused, as asked by a later start of the program;
  // activation_token is that start's startup notification id ("" when it had none).
  virtual Result<void> bring_to_front(const std::string& activation_token) = 0;

  virtual void add_event_listener(WindowEventListener listener) = 0;

  // Dispatches a DOM CustomEvent named `name` on the page's window, with the JSON value as its
  // detail. The page may not be listening; nothing is answered.
  virtual void send_page_event(std::string_view name, const std::string& detail_json) {
    (void)name;
    (void)detail_json;
  }
};

}  // namespace kelvarn
