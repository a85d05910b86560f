# The plug-ins and commands of the program, assembled alike for every system's main.
add_library(kelvarn_app_composition STATIC ${CMAKE_CURRENT_LIST_DIR}/app_composition.cpp)
target_link_libraries(kelvarn_app_composition
  PUBLIC kelvarn_shell_plugins kelvarn_commands kelvarn_quicksave kelvarn_host_settings
         kelvarn_panel_key
  PRIVATE kelvarn_app_config kelvarn_store_plugin)
