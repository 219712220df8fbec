# Checks the inline switch in the machine code of the arbolade binary BINARY:
# - CHECK=sites: the producer's switch has exactly one site, the queue's send: one resume jump
#   there and none in another copy of send or in generate, into which a send could be inlined;
# - CHECK=landings: every resume label, where a resume jump lands, and the trampoline, where a new
#   task's first resume lands, start with endbr64, as indirect-branch tracking asks.
#   cmake -DOBJDUMP=<objdump> -DBINARY=<arbolade> -DCHECK=sites|landings -P switch_sites_check.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${BINARY}
  OUTPUT_FILE ${BINARY}.${CHECK}.disassembly RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -d ${BINARY} failed (${status})")
endif()
# A resume jump goes through the record of the other side, whose address is in rdi (GNU objdump
# writes "jmp *0x10(%rdi)", LLVM's "jmpq *16(%rdi)"). Its resume label follows it.
set(resumeJump "\tjmpq?[ \t]+\\*(0x10|0x30|16|48)\\(%rdi\\)")
file(STRINGS ${BINARY}.${CHECK}.disassembly lines REGEX "^[0-9a-f]+ <.*>:$|${resumeJump}|\tendbr64")
file(REMOVE ${BINARY}.${CHECK}.disassembly)
# Brackets, as in "[clone .cold]", would make the list's elements run together.
string(REPLACE "[" "(" lines "${lines}")
string(REPLACE "]" ")" lines "${lines}")

set(function "")
set(inSend 0)
set(elsewhere "")
set(previous "")
set(unmarked "")
foreach(line IN LISTS lines)
  if(CHECK STREQUAL "landings" AND NOT line MATCHES "\tendbr64")
    if(previous MATCHES "${resumeJump}")
      list(APPEND unmarked "the resume label after${previous} in ${function}")
    elseif(previous MATCHES "<arboladeTaskTrampoline>:$")
      list(APPEND unmarked "the trampoline")
    endif()
  endif()
  set(previous "${line}")
  if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
    set(function "${CMAKE_MATCH_1}")
  elseif(NOT line MATCHES "${resumeJump}")
  elseif(function MATCHES "^permutation_queue::send\\(permutation_queue::PermutationQueue&, long\\*, unsigned long\\)$")
    math(EXPR inSend "${inSend} + 1")
  elseif(function MATCHES "permutation_queue::send|generate<")
    list(APPEND elsewhere "${function}")
  endif()
endforeach()

if(CHECK STREQUAL "sites")
  if(NOT inSend EQUAL 1 OR elsewhere)
    message(FATAL_ERROR "the producer should switch at one place, the queue's send; "
      "found ${inSend} resume jumps in send, and others in: ${elsewhere}")
  endif()
  message(STATUS "${BINARY}: the producer's switch has one site")
elseif(CHECK STREQUAL "landings")
  if(unmarked)
    list(JOIN unmarked "\n  " unmarked)
    message(FATAL_ERROR "without endbr64:\n  ${unmarked}")
  endif()
  message(STATUS "${BINARY}: every switch lands on endbr64")
else()
  message(FATAL_ERROR "CHECK must be sites or landings")
endif()
