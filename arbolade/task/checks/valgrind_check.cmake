# Runs the arbolade binary BINARY under valgrind's memcheck on four values: it must find no error
# and take no switch to or from the producer's stack for a stack overflow ("client switching
# stacks?"), since the stack is registered with it.
#   cmake -DVALGRIND=<valgrind> -DBINARY=<arbolade> -P valgrind_check.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${VALGRIND} --error-exitcode=99 ${BINARY} 1 2 3 4
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(expected "(4 (3 (2)) (1))\t[4 3 1 2]\n(4 (3 (1)) (2))\t[4 3 2 1]\n(4 (2 (1)) (3))\t[4 2 3 1]\n3 heaps possible\n")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected OR err MATCHES "switching stacks")
  message(FATAL_ERROR "under valgrind (status ${status}):\n${out}\n${err}")
endif()
message(STATUS "${BINARY} runs quietly under valgrind")
