# Embeds the interface build: vite builds ui/ into ui/dist, then our generator compresses every
# file with Brotli into a C++ source.

if(CMAKE_CROSSCOMPILING)
  # The generator runs here, on the build machine: built with the build machine's compiler and
  # Brotli encoder (libbrotli-dev), not with the cross toolchain.
  set(kelvarn_embed_tool ${CMAKE_BINARY_DIR}/build-tools/kelvarn_embed_assets)
  set(kelvarn_embed_sources ${CMAKE_CURRENT_LIST_DIR}/embed_assets.cpp
      ${CMAKE_CURRENT_LIST_DIR}/embed_writer.cpp ${CMAKE_CURRENT_LIST_DIR}/brotli_compress.cpp)
  add_custom_command(
    OUTPUT ${kelvarn_embed_tool}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/build-tools
    COMMAND c++ -std=c++20 -O2 -I${PROJECT_SOURCE_DIR} ${kelvarn_embed_sources} -lbrotlienc
            -o ${kelvarn_embed_tool}
    DEPENDS ${kelvarn_embed_sources}
    COMMENT "Building the interface embedder for the build machine"
    VERBATIM)
  add_custom_target(kelvarn_embed_assets DEPENDS ${kelvarn_embed_tool})
else()
  pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)

  add_library(kelvarn_brotli_compress STATIC ${CMAKE_CURRENT_LIST_DIR}/brotli_compress.cpp)
  target_link_libraries(kelvarn_brotli_compress PUBLIC kelvarn_common PkgConfig::BROTLIENC)

  add_library(kelvarn_embed_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/embed_writer.cpp)
  target_link_libraries(kelvarn_embed_writer PUBLIC kelvarn_common PRIVATE kelvarn_brotli_compress)

  add_executable(kelvarn_embed_assets ${CMAKE_CURRENT_LIST_DIR}/embed_assets.cpp)
  target_link_libraries(kelvarn_embed_assets PRIVATE kelvarn_embed_writer)
  set(kelvarn_embed_tool $<TARGET_FILE:kelvarn_embed_assets>)
endif()

find_program(KELVARN_NPM npm REQUIRED)
set(kelvarn_ui_root ${PROJECT_SOURCE_DIR}/ui)
file(GLOB_RECURSE kelvarn_ui_sources CONFIGURE_DEPENDS
  ${kelvarn_ui_root}/src/* ${kelvarn_ui_root}/public/*)
# The compiler settings shape the output too.
set(kelvarn_ui_extra_inputs)
if(EXISTS ${kelvarn_ui_root}/tsconfig.json)
  list(APPEND kelvarn_ui_extra_inputs ${kelvarn_ui_root}/tsconfig.json)
endif()
set(kelvarn_embedded_cpp ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)

add_custom_command(
  OUTPUT ${kelvarn_embedded_cpp}
  COMMAND ${CMAKE_COMMAND} -DKELVARN_NPM=${KELVARN_NPM} -DKELVARN_ROOT=${PROJECT_SOURCE_DIR}
          -DKELVARN_EMBED=${kelvarn_embed_tool} -DKELVARN_OUTPUT=${kelvarn_embedded_cpp}
          -P ${CMAKE_CURRENT_LIST_DIR}/build_ui.cmake
  DEPENDS ${kelvarn_ui_sources} ${kelvarn_ui_root}/index.html ${kelvarn_ui_root}/vite.config.ts
          ${kelvarn_ui_extra_inputs} ${PROJECT_SOURCE_DIR}/package.json
          ${CMAKE_CURRENT_LIST_DIR}/build_ui.cmake kelvarn_embed_assets
  COMMENT "Building and embedding the interface"
  VERBATIM)

add_library(kelvarn_embedded_assets STATIC ${kelvarn_embedded_cpp})
target_link_libraries(kelvarn_embedded_assets PUBLIC kelvarn_shell_core)
