# Reads the GNU property notes of FILES (the arbolade binary and the objects of its libraries) and
# fails when any claims shadow-stack compatibility, which the inline switch between stacks would
# break; with BRANCH_TRACKING, also when an object does not claim indirect-branch tracking.
#   cmake -DREADELF=<readelf> "-DFILES=<file>;..." -DBRANCH_TRACKING=ON|OFF -P shadow_stack_check.cmake
cmake_minimum_required(VERSION 3.25)

foreach(file IN LISTS FILES)
  execute_process(COMMAND ${READELF} -n --wide ${file} OUTPUT_VARIABLE notes RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} -n ${file} failed (${status})")
  endif()
  string(REGEX MATCH "x86 feature: [^\n]*" claim "${notes}")
  if(claim MATCHES "SHSTK")
    message(FATAL_ERROR "${file} claims shadow-stack compatibility: ${claim}")
  endif()
  # A binary claims only what all its objects claim, the system's start files among them.
  if(BRANCH_TRACKING AND file MATCHES "\\.o$" AND NOT claim MATCHES "IBT")
    message(FATAL_ERROR "${file} was built without indirect-branch tracking")
  endif()
  message(STATUS "${file}: ${claim}")
endforeach()
