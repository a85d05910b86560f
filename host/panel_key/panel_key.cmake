# Defines kelvarn_panel_key: the global shortcut that shows and hides the panel, and the
# settings that put it in force. Toolkit-free, tested without a display.
add_library(kelvarn_panel_key STATIC
  ${CMAKE_CURRENT_LIST_DIR}/panel_key_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_key_settings.cpp)
target_link_libraries(kelvarn_panel_key PUBLIC kelvarn_host_settings kelvarn_quicksave)
