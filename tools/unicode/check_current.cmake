# Fails when soundex/unicode_tables.cpp is not what generate.mjs makes from the pinned package.
# Run by CTest: cmake -DGENERATOR_DIR=... -DSCRATCH_DIR=... -DCOMMITTED=... -P check_current.cmake
# Works on a copy in SCRATCH_DIR, so that the source tree is never written to.

find_program(NODE node)
find_program(NPM npm)
if(NOT NODE OR NOT NPM)
  message(FATAL_ERROR "node and npm are needed to regenerate the Unicode tables")
endif()

file(REMOVE_RECURSE ${SCRATCH_DIR})
file(MAKE_DIRECTORY ${SCRATCH_DIR})
file(COPY ${GENERATOR_DIR}/generate.mjs ${GENERATOR_DIR}/package.json
     ${GENERATOR_DIR}/package-lock.json DESTINATION ${SCRATCH_DIR})

execute_process(
  COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund
  WORKING_DIRECTORY ${SCRATCH_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ci failed (${result})")
endif()

set(generated ${SCRATCH_DIR}/unicode_tables.cpp)
execute_process(
  COMMAND ${NODE} generate.mjs
  WORKING_DIRECTORY ${SCRATCH_DIR}
  OUTPUT_FILE ${generated}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "generate.mjs failed (${result})")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files ${generated} ${COMMITTED}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  execute_process(COMMAND diff -u ${COMMITTED} ${generated})
  message(FATAL_ERROR "${COMMITTED} is out of date; regenerate it with\n"
    "  (cd tools/unicode && npm ci && node generate.mjs > ../../soundex/unicode_tables.cpp)")
endif()
message(STATUS "unicode_tables.cpp is current")
