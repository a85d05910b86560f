# The webview shell. Toolkit-free parts first (tested without a display), then the GTK side.

find_package(nlohmann_json REQUIRED)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)

add_library(kelvarn_shell_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/access_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/activation_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_catalog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridge_router.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridge_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/brotli_inflate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_origin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mime_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_args.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resize_edge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_edge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_message_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_origin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_base.cpp)
target_link_libraries(kelvarn_shell_core
  PUBLIC kelvarn_common nlohmann_json::nlohmann_json
  PRIVATE PkgConfig::BROTLIDEC)

add_library(kelvarn_shell_plugins STATIC
  ${CMAKE_CURRENT_LIST_DIR}/plugins/app/app_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugins/dialog/dialog_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugins/window/window_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugins/window/window_plugin.cpp)
target_link_libraries(kelvarn_shell_plugins PUBLIC kelvarn_shell_core)

include(${CMAKE_CURRENT_LIST_DIR}/assets/assets.cmake)
if(NOT WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/gtk/gtk.cmake)
endif()
