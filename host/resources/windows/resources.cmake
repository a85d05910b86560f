# Resources of the Windows program file (icon group, version information, manifest) as the
# object library kelvarn_windows_resources: link it into an executable to give it all three.
# Only a build for Windows has a resource compiler; elsewhere this file defines nothing.
if(NOT WIN32)
  return()
endif()

enable_language(RC)

# Fills in the resource script: the icon images and their group directory, and the version.
function(kelvarn_configure_windows_resources out_rc)
  set(resource_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  cmake_path(GET resource_dir PARENT_PATH icon_dir)
  string(APPEND icon_dir /icons)
  if(NOT PROJECT_VERSION_MAJOR MATCHES "^[0-9]+$")
    message(FATAL_ERROR "The Windows resources need the project's version")
  endif()

  set(image_lines "")
  set(entry_lines "")
  set(icon_files "")
  set(image_id 1)  # RT_ICON ids: 1 and up, smallest image first
  foreach(size 16 32 48 64 128 256)
    set(png ${icon_dir}/kelvarn-${size}.png)
    file(SIZE ${png} png_bytes)
    list(APPEND icon_files ${png})
    # A size byte holds 1 to 255; 0 stands for 256.
    math(EXPR size_byte "${size} % 256")
    math(EXPR width_height "${size_byte} | (${size_byte} << 8)" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND image_lines "${image_id} KELVARN_RT_ICON \"${png}\"\n")
    string(APPEND entry_lines "  , ${width_height}, 0, 1, 32, ${png_bytes}L, ${image_id}\n")
    math(EXPR image_id "${image_id} + 1")
  endforeach()
  list(LENGTH icon_files icon_count)

  set(KELVARN_WINDOWS_RESOURCE_DIR ${resource_dir})
  set(KELVARN_ICON_IMAGES ${image_lines})
  set(KELVARN_ICON_ENTRIES ${entry_lines})
  set(KELVARN_ICON_COUNT ${icon_count})
  set(KELVARN_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
  set(KELVARN_VERSION_COMMAS
      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/kelvarn_windows_resources/kelvarn.rc)
  configure_file(${resource_dir}/kelvarn.rc.in ${rc} @ONLY)

  # The script names the icons and the manifest by path: a change to them must rebuild it, and
  # a changed icon size must configure it again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_files})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS
    "${icon_files};${resource_dir}/kelvarn.manifest;${PROJECT_SOURCE_DIR}/shell/win32/resource_ids.h")
  set(${out_rc} ${rc} PARENT_SCOPE)
endfunction()

kelvarn_configure_windows_resources(kelvarn_windows_rc)
add_library(kelvarn_windows_resources OBJECT ${kelvarn_windows_rc})
# The ids are the Windows shell's, which reads the resources back.
target_include_directories(kelvarn_windows_resources PRIVATE ${PROJECT_SOURCE_DIR}/shell/win32)
# Replaces the directory's compile options: the warning flags given to the C++ compiler mean
# nothing to windres. The script is UTF-8.
set_property(TARGET kelvarn_windows_resources PROPERTY COMPILE_OPTIONS --codepage=65001)
unset(kelvarn_windows_rc)
