# The GTK side of the shell: the only part of it that includes toolkit headers.

pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)

# Delayed work on the main loop (shell/delayed_call.h): GLib alone, so that toolkit-free code and
# its tests can use it without GTK.
pkg_check_modules(DELAYED_CALL_GLIB REQUIRED IMPORTED_TARGET glib-2.0)
add_library(kelvarn_delayed_call STATIC ${CMAKE_CURRENT_LIST_DIR}/glib_delayed_call.cpp)
target_link_libraries(kelvarn_delayed_call PUBLIC kelvarn_common PRIVATE PkgConfig::DELAYED_CALL_GLIB)

add_library(kelvarn_shell_gtk STATIC
  ${CMAKE_CURRENT_LIST_DIR}/asset_scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/automation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdk_monitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_app_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_file_picker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_shell_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_drops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_close_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_edges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_end.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_view_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_icon.cpp)
target_link_libraries(kelvarn_shell_gtk
  PUBLIC kelvarn_shell_core kelvarn_shell_plugins
  PRIVATE kelvarn_clipboard_decode kelvarn_delayed_call PkgConfig::WEBKITGTK)
