# Defines the kelvarn executable: the composition root and the configuration record.

add_library(kelvarn_app_config STATIC ${CMAKE_CURRENT_LIST_DIR}/app_config.cpp)
target_link_libraries(kelvarn_app_config PUBLIC kelvarn_shell_core)

include(${CMAKE_CURRENT_LIST_DIR}/app_composition.cmake)

add_executable(kelvarn ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
set_target_properties(kelvarn PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(kelvarn PRIVATE
  kelvarn_app_config
  kelvarn_app_composition
  kelvarn_shell_gtk
  kelvarn_shell_plugins
  kelvarn_embedded_assets
  kelvarn_store_plugin
  kelvarn_commands
  kelvarn_quicksave
  kelvarn_platform_linux
  kelvarn_data_control
  kelvarn_single_instance
  kelvarn_app_data
  kelvarn_window_state
  kelvarn_host_settings
  kelvarn_quick_save_settings
  kelvarn_panel_key
  kelvarn_desktop_session)
install(TARGETS kelvarn RUNTIME DESTINATION bin)
