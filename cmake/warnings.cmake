# The project's warning flags, set on its own targets only: code built from outside the source
# tree (GoogleTest's sources in the Windows build) keeps its own flags.
#   KELVARN_WERROR  makes the warnings errors (CI)

# Sets the warning flags on one target.
function(kelvarn_warnings target)
  set(flags -Wall -Wextra -Wpedantic -Wshadow)
  if(KELVARN_WERROR)
    list(APPEND flags -Werror)
  endif()
  # Only the C and C++ compilers: the Windows resource compiler takes no such flags.
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:C,CXX>:${flags}>")
endfunction()

# Sets the warning flags on every target that compiles code and is defined in `dir` or below it,
# as long as it is defined inside the source tree. Called once at the end of the top-level list,
# so that a new target gets them without asking.
function(kelvarn_warnings_below dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source_dir}" NORMALIZE inside)
    if(inside AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      kelvarn_warnings(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kelvarn_warnings_below(${subdir})
  endforeach()
endfunction()
