# Defines kelvarn_host_settings: the host's settings file, the record in force and the plug-in
# the page reaches them through. Toolkit-free, tested without a display.
find_package(nlohmann_json 3.10 REQUIRED)

add_library(kelvarn_host_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shortcut_clash.cpp)
target_link_libraries(kelvarn_host_settings
  PUBLIC kelvarn_common kelvarn_shell_core nlohmann_json::nlohmann_json
  PRIVATE kelvarn_atomic_file kelvarn_app_data kelvarn_store_plugin kelvarn_platform_core)

# The settings quick save follows, put in force by the program on every system.
add_library(kelvarn_quick_save_settings STATIC ${CMAKE_CURRENT_LIST_DIR}/quick_save_settings.cpp)
target_link_libraries(kelvarn_quick_save_settings PUBLIC kelvarn_host_settings kelvarn_quicksave)
