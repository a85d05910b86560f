# Defines kelvarn_window_state: window geometry persistence, toolkit-free.
add_library(kelvarn_window_state STATIC ${CMAKE_CURRENT_LIST_DIR}/window_state.cpp)
target_link_libraries(kelvarn_window_state
  PUBLIC kelvarn_common
  PRIVATE kelvarn_atomic_file kelvarn_utf8 kelvarn_app_data)
