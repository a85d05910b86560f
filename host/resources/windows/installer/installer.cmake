# The installer kelvarn-<version>-setup.exe, made with NSIS's makensis (Debian's nsis) from
# kelvarn.nsi beside this file, holding kelvarn.exe and the web view loader.
find_program(KELVARN_MAKENSIS makensis)
if(NOT KELVARN_MAKENSIS)
  message(STATUS "makensis not found: no installer (install Debian's nsis)")
  return()
endif()

set(kelvarn_installer_file ${CMAKE_BINARY_DIR}/kelvarn-${PROJECT_VERSION}-setup.exe)
# The program as installed: without the debugging information the build keeps.
set(kelvarn_installed_program ${CMAKE_BINARY_DIR}/installer/kelvarn.exe)
add_custom_command(
  OUTPUT ${kelvarn_installer_file} ${kelvarn_installed_program}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/installer
  COMMAND ${CMAKE_STRIP} -o ${kelvarn_installed_program} $<TARGET_FILE:kelvarn>
  COMMAND ${KELVARN_MAKENSIS} -V2 -NOCD
          -DPROGRAM=${kelvarn_installed_program}
          -DLOADER=${kelvarn_webview2}/x64/WebView2Loader.dll
          -DVERSION=${PROJECT_VERSION}
          -DOUTFILE=${kelvarn_installer_file}
          ${CMAKE_CURRENT_LIST_DIR}/kelvarn.nsi
  DEPENDS kelvarn ${CMAKE_CURRENT_LIST_DIR}/kelvarn.nsi
  COMMENT "Making the installer"
  VERBATIM)
add_custom_target(kelvarn_installer ALL DEPENDS ${kelvarn_installer_file})
set_property(TARGET kelvarn_installer PROPERTY KELVARN_FILE ${kelvarn_installer_file})
set_property(TARGET kelvarn_installer PROPERTY KELVARN_PROGRAM ${kelvarn_installed_program})
