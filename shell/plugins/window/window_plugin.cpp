/*
 * Answers the page's window calls on the window that holds the page. invoke first offers the
 * operation to run_operation, which works on the general Window interface, and then, if the window
 * is a ShellWindow, to run_query for the title and the state flags. Both return true once they
 * have answered the responder and false if the name is not theirs, so the next step may try it. A
 * name that nobody takes is rejected.
 */
#include "shell/plugins/window/window_plugin.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "shell/json_text.h"
#include "shell/plugin_args.h"
#include "shell/plugins/window/window_json.h"
#include "shell/shell_window.h"

namespace kelvarn {

namespace {

// Encodes the value only on success; encode must return finished JSON text, because the result is
// handed on as JSON.
template <class T, class Encode>
void answer(Responder& responder, const Result<T>& result, Encode encode) {
  if (result) {
    responder.resolve_json(encode(result.value()));
  } else {
    responder.reject(result.error());
  }
}

// For operations without a value: success resolves with null.
void answer(Responder& responder, const Result<void>& result) {
  if (result) {
    responder.resolve_null();
  } else {
    responder.reject(result.error());
  }
}

std::string bool_json(bool value) {
  return value ? "true" : "false";
}

// Arguments are read first: nothing changes on a bad one.
Result<void> apply_setter(std::string_view operation, Window& window,
                          const Invocation& invocation) {
  Result<PluginArgs> args = PluginArgs::parse(invocation.command, invocation.args_json);
  if (!args) return make_error(args.error());
  if (operation == "set_resizable") {
    const Result<bool> value = args->boolean("value");
    if (!value) return make_error(value.error());
    return window.set_resizable(*value);
  }
  // Only set_position and set_size are left here, as run_operation passes on no other name. A new
  // setter needs its own branch above, or it would be read as a size.
  const bool position = operation == "set_position";
  const Result<double> first = args->number(position ? "x" : "width");
  if (!first) return make_error(first.error());
  const Result<double> second = args->number(position ? "y" : "height");
  if (!second) return make_error(second.error());
  if (position) return window.set_position(LogicalPosition{*first, *second});
  // The check covers sizes only: a position may be zero or negative, while a width of 800 with a
  // height of 0 is refused before the window is asked.
  if (*first <= 0 || *second <= 0) return make_error("A window size must be positive");
  return window.set_size(LogicalSize{*first, *second});
}

// Operation names with the flag each one reads. The array length is part of the type and has to
// grow with the list.
constexpr std::array<std::pair<std::string_view, WindowFlag>, 12> kFlags{{
    {"is_fullscreen", WindowFlag::Fullscreen},
    {"is_minimized", WindowFlag::Minimized},
    {"is_maximized", WindowFlag::Maximized},
    {"is_focused", WindowFlag::Focused},
    {"is_decorated", WindowFlag::Decorated},
    {"is_resizable", WindowFlag::Resizable},
    {"is_maximizable", WindowFlag::Maximizable},
    {"is_minimizable", WindowFlag::Minimizable},
    {"is_closable", WindowFlag::Closable},
    {"is_visible", WindowFlag::Visible},
    {"is_enabled", WindowFlag::Enabled},
    {"is_always_on_top", WindowFlag::AlwaysOnTop},
}};

// Returns false, with the responder untouched, for a name it does not know; invoke relies on that
// to go on to the queries.
bool run_operation(std::string_view operation, Window& window, Invocation& invocation) {
  Responder& responder = invocation.responder;
  if (operation == "close") {
    // Answer first: the page may be gone once the close has run.
    responder.resolve_null();
    (void)window.close();
  } else if (operation == "minimize") {
    answer(responder, window.minimize());
  } else if (operation == "start_dragging") {
    answer(responder, window.start_dragging());
  } else if (operation == "set_position" || operation == "set_size" ||
             operation == "set_resizable") {
    answer(responder, apply_setter(operation, window, invocation));
  } else if (operation == "scale_factor") {
    answer(responder, window.scale_factor(), number_json);
  } else if (operation == "outer_position") {
    answer(responder, window.outer_position(), position_json);
  } else if (operation == "inner_position") {
    answer(responder, window.inner_position(), position_json);
  } else if (operation == "outer_size") {
    answer(responder, window.outer_size(), size_json);
  } else if (operation == "inner_size") {
    answer(responder, window.inner_size(), size_json);
  } else if (operation == "current_monitor") {
    answer(responder, window.current_monitor(), monitor_json);
  } else if (operation == "primary_monitor") {
    answer(responder, window.primary_monitor(), monitor_json);
  } else if (operation == "available_monitors") {
    answer(responder, window.available_monitors(), monitors_json);
  } else {
    return false;
  }
  return true;
}

bool run_query(std::string_view operation, const ShellWindow& window, Responder& responder) {
  if (operation == "title") {
    responder.resolve_json(json_quote(window.title()));
    return true;
  }
  for (const auto& [name, flag] : kFlags) {
    if (operation == name) {
      // A failed flag reading is still an answer, a reject, so the search ends with true.
      answer(responder, window.flag(flag), bool_json);
      return true;
    }
  }
  return false;
}

}  // namespace

void WindowPlugin::invoke(std::string_view operation, Invocation invocation) {
  if (!invocation.window) {
    invocation.responder.reject("The calling page is not held by a window");
    return;
  }
  if (run_operation(operation, *invocation.window, invocation)) return;
  // The cast gives null for a window of another kind, whose title and flag queries then end in the
  // rejection below.
  const auto* shell_window = dynamic_cast<const ShellWindow*>(invocation.window);
  if (shell_window && run_query(operation, *shell_window, invocation.responder)) return;
  invocation.responder.reject(invocation.command + " is not available on this platform");
}

}  // namespace kelvarn
