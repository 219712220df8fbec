# Fails unless the producer's switch has exactly one site in the arbolade binary BINARY: one resume
# jump (the switch's only indirect jump) in the queue's send, and none in another copy of send or
# in generate, into which a send could have been inlined.
#   cmake -DOBJDUMP=<objdump> -DBINARY=<arbolade> -P switch_sites_check.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${BINARY}
  OUTPUT_FILE ${BINARY}.disassembly RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -d ${BINARY} failed (${status})")
endif()
file(STRINGS ${BINARY}.disassembly lines REGEX "^[0-9a-f]+ <.*>:$|\tjmpq?[ \t]+\\*")
file(REMOVE ${BINARY}.disassembly)
# Brackets, as in "[clone .cold]", would make the list's elements run together.
string(REPLACE "[" "(" lines "${lines}")
string(REPLACE "]" ")" lines "${lines}")

set(function "")
set(inSend 0)
set(elsewhere "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
    set(function "${CMAKE_MATCH_1}")
  elseif(function MATCHES "^permutation_queue::send\\(permutation_queue::PermutationQueue&, long\\*, unsigned long\\)$")
    math(EXPR inSend "${inSend} + 1")
  elseif(function MATCHES "permutation_queue::send|generate<")
    list(APPEND elsewhere "${function}")
  endif()
endforeach()

if(NOT inSend EQUAL 1 OR elsewhere)
  message(FATAL_ERROR "the producer should switch at one place, the queue's send; "
    "found ${inSend} resume jumps in send, and others in: ${elsewhere}")
endif()
message(STATUS "${BINARY}: the producer's switch has one site")
