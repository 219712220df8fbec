# Fails when any of FILES (the arbolade binary, the task layer's objects) claims shadow-stack
# compatibility in its GNU property note, which a switch between stacks by a jump would break.
#   cmake -DREADELF=<readelf> "-DFILES=<file>;<file>..." -P shadow_stack_check.cmake
cmake_minimum_required(VERSION 3.25)

foreach(file IN LISTS FILES)
  execute_process(COMMAND ${READELF} -n --wide ${file} OUTPUT_VARIABLE notes RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} -n ${file} failed (${status})")
  endif()
  if(notes MATCHES "x86 feature: [^\n]*SHSTK")
    message(FATAL_ERROR "${file} claims shadow-stack compatibility:\n${notes}")
  endif()
  string(REGEX MATCH "x86 feature: [^\n]*" claim "${notes}")
  message(STATUS "${file}: ${claim}")
endforeach()
