# The Windows build: the commands and codecs as they are, over the platform layer in
# platform/windows/, the toolkit-free shell with its Win32 side in shell/win32/, and the program
# kelvarn.exe with its resources. Included by the top-level CMakeLists.txt when the toolchain
# targets Windows.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

# common/ also holds POSIX-only pieces; the Windows side of those is in platform/windows/.
add_library(kelvarn_common INTERFACE)
target_include_directories(kelvarn_common INTERFACE ${PROJECT_SOURCE_DIR})
add_library(kelvarn_utf8 STATIC ${PROJECT_SOURCE_DIR}/common/utf8.cpp)
target_link_libraries(kelvarn_utf8 PUBLIC kelvarn_common)

add_subdirectory(codec)
add_subdirectory(platform)
# The shell and the program, when the web view SDK is there (scripts/build-windows-deps.sh).
# Before the commands, which then take their JSON helper from the shell.
if(KELVARN_WINDOWS_DEPS AND EXISTS ${KELVARN_WINDOWS_DEPS}/webview2/include/WebView2.h)
  include(${PROJECT_SOURCE_DIR}/shell/win32/win32.cmake)
endif()
add_subdirectory(commands)
# The paste plug-in and the saves it shares with quick save, over the shell's plug-in seam.
if(TARGET kelvarn_shell_core)
  add_subdirectory(quicksave)
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/host/resources/windows/resources.cmake)
  include(${PROJECT_SOURCE_DIR}/host/resources/windows/resources.cmake)
endif()

if(KELVARN_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
