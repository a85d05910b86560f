# Cross build for 64-bit Windows with mingw-w64 (posix threads), linked statically so that the
# executables run with nothing but the system's own DLLs.
#   KELVARN_WINDOWS_DEPS  prefix holding the cross-built libdeflate, libspng and simdjson
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVARN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVARN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVARN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVARN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KELVARN_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KELVARN_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Try-compile projects get a fresh cache: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVARN_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${KELVARN_MINGW_TRIPLE})
if(KELVARN_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${KELVARN_WINDOWS_DEPS})
  # pkg-config must see the cross-built libraries only, never the host's.
  set(ENV{PKG_CONFIG_LIBDIR} ${KELVARN_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run through Wine; tests/windows/wine-run.sh sets up the prefix it needs.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run.sh)
endif()
