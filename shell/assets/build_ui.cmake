# Builds the interface into ui/dist and embeds every file of it. Run with cmake -P.
# Several build folders share ui/dist: a lock keeps one build from emptying it while another
# is still reading it.
#   -DKELVARN_NPM=... -DKELVARN_ROOT=... -DKELVARN_EMBED=... -DKELVARN_OUTPUT=...

set(lock_dir ${KELVARN_ROOT}/node_modules/.cache)
file(MAKE_DIRECTORY ${lock_dir})
file(LOCK ${lock_dir}/kelvarn-ui-build.lock GUARD PROCESS TIMEOUT 900 RESULT_VARIABLE locked)
if(NOT locked EQUAL 0)
  message(FATAL_ERROR "cannot take the interface build lock: ${locked}")
endif()

execute_process(
  COMMAND ${KELVARN_NPM} run --silent build:ui -- --logLevel warn
  WORKING_DIRECTORY ${KELVARN_ROOT}
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the interface build failed")
endif()

execute_process(
  COMMAND ${KELVARN_EMBED} ${KELVARN_ROOT}/ui/dist ${KELVARN_OUTPUT}
  RESULT_VARIABLE embedded)
if(NOT embedded EQUAL 0)
  message(FATAL_ERROR "embedding the interface failed")
endif()
