# The Windows build: the commands and codecs as they are, over the platform layer in
# platform/windows/, plus the executable resources when they are present. Included by the
# top-level CMakeLists.txt when the toolchain targets Windows.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)

# common/ also holds POSIX-only pieces that nothing here needs; only its headers are used.
add_library(kelvarn_common INTERFACE)
target_include_directories(kelvarn_common INTERFACE ${PROJECT_SOURCE_DIR})

add_subdirectory(codec)
add_subdirectory(platform)
add_subdirectory(commands)

if(EXISTS ${PROJECT_SOURCE_DIR}/host/resources/windows/resources.cmake)
  include(${PROJECT_SOURCE_DIR}/host/resources/windows/resources.cmake)
endif()

if(KELVARN_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
