# The Windows program: the toolkit-free shell, its Win32 side over the web view runtime, the
# host's configuration and window geometry, and kelvarn.exe with the loader DLL beside it.
set(kelvarn_webview2 ${KELVARN_WINDOWS_DEPS}/webview2)

# The shell's core, its plug-ins and the embedded interface, as on Linux.
include(${PROJECT_SOURCE_DIR}/shell/shell.cmake)
include(${PROJECT_SOURCE_DIR}/host/window_state.cmake)
add_library(kelvarn_app_config STATIC ${PROJECT_SOURCE_DIR}/host/app_config.cpp)
target_link_libraries(kelvarn_app_config PUBLIC kelvarn_shell_core PRIVATE kelvarn_app_data)

# The web view SDK's header: the system's, so its own pragmas are not held to our warnings.
add_library(kelvarn_webview2_sdk INTERFACE)
target_include_directories(kelvarn_webview2_sdk SYSTEM INTERFACE ${kelvarn_webview2}/include)

# Delayed work on the message loop (shell/delayed_call.h).
add_library(kelvarn_delayed_call STATIC ${CMAKE_CURRENT_LIST_DIR}/win32_delayed_call.cpp)
target_link_libraries(kelvarn_delayed_call PUBLIC kelvarn_common PRIVATE user32)

# The key-value store plug-in, as on Linux.
add_subdirectory(${PROJECT_SOURCE_DIR}/shell/plugins/store ${CMAKE_BINARY_DIR}/shell/plugins/store)

add_library(kelvarn_shell_win32 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/message_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_view_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/webview2_runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_file_picker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_monitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_shell_window.cpp)
target_link_libraries(kelvarn_shell_win32
  PUBLIC kelvarn_shell_core kelvarn_shell_plugins kelvarn_webview2_sdk
  PRIVATE kelvarn_app_data kelvarn_platform_core kelvarn_delayed_call shcore shlwapi ole32 uuid user32 dwmapi)

# The host's settings, as on Linux, put in force by the Windows side.
include(${PROJECT_SOURCE_DIR}/host/settings/settings.cmake)
include(${PROJECT_SOURCE_DIR}/host/panel_key/panel_key.cmake)
include(${PROJECT_SOURCE_DIR}/host/app_composition.cmake)
add_library(kelvarn_windows_settings STATIC ${PROJECT_SOURCE_DIR}/host/windows_settings.cpp)
target_link_libraries(kelvarn_windows_settings
  PUBLIC kelvarn_host_settings kelvarn_shell_win32
  PRIVATE kelvarn_platform_windows)

add_executable(kelvarn WIN32 ${PROJECT_SOURCE_DIR}/host/windows_main.cpp
               $<TARGET_OBJECTS:kelvarn_windows_resources>)
set_target_properties(kelvarn PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(kelvarn PRIVATE
  kelvarn_app_config
  kelvarn_app_composition
  kelvarn_shell_win32
  kelvarn_shell_plugins
  kelvarn_store_plugin
  kelvarn_windows_settings
  kelvarn_quick_save_settings
  kelvarn_panel_key
  kelvarn_embedded_assets
  kelvarn_commands
  kelvarn_quicksave
  kelvarn_platform_windows
  kelvarn_single_instance
  kelvarn_app_data
  kelvarn_window_state)
# The loader is looked for beside the program.
add_custom_command(TARGET kelvarn POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${kelvarn_webview2}/x64/WebView2Loader.dll
          ${CMAKE_BINARY_DIR}/WebView2Loader.dll
  VERBATIM)
include(${PROJECT_SOURCE_DIR}/host/resources/windows/installer/installer.cmake)
