# Fails unless the arbolade binary BINARY holds the task switch EXPECTED ("inline" or "boost"),
# judged by its symbols: the inline switch's trampoline, or Boost.Context's jump_fcontext.
#   cmake -DNM=<nm> -DBINARY=<arbolade> -DEXPECTED=inline|boost -P task_switch_check.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NM} -P ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${BINARY} failed (${status})")
endif()
string(REGEX MATCH "(^|\n)arboladeTaskTrampoline " hasTrampoline "${symbols}")
string(REGEX MATCH "(^|\n)jump_fcontext " hasBoost "${symbols}")
if(EXPECTED STREQUAL "inline")
  if(NOT hasTrampoline OR hasBoost)
    message(FATAL_ERROR "${BINARY} should use the inline task switch and not Boost.Context")
  endif()
elseif(EXPECTED STREQUAL "boost")
  if(hasTrampoline OR NOT hasBoost)
    message(FATAL_ERROR "${BINARY} should use Boost.Context's task switch")
  endif()
else()
  message(FATAL_ERROR "EXPECTED must be inline or boost")
endif()
message(STATUS "${BINARY} uses the ${EXPECTED} task switch")
