# The choice of arbolade's task switch, and the flags that go with it (arbolade/task/CMakeLists.txt
# includes this). Sets, in the including folder, `backend` (inline or boost), `inlineTarget` (the
# target is one the inline switch can run on) and `branchTracking` (the build's objects track
# indirect branches), and makes the INTERFACE target arbolade_task_flags, which every library of
# arbolade links: the -fcf-protection options the switch needs, and ARBOLADE_INLINE_SWITCH.
#
# The switch is "inline" (one asm statement per switch site, task/inline_switch.h), "boost"
# (Boost.Context's fiber, anywhere), or "auto", the inline one wherever it can run: x86-64 Linux
# without AVX-512, APX or AMX and without shadow stacks alone. Asking for "inline" where it cannot
# run is an error, so that a build that means to have the fast switch never falls back silently.
set(ARBOLADE_TASK_SWITCH auto CACHE STRING "Task switch of arbolade: auto, inline or boost")
set_property(CACHE ARBOLADE_TASK_SWITCH PROPERTY STRINGS auto inline boost)

# Whether the compiler, with this build's flags, its own defaults and the options that follow
# `condition`, meets `condition` (a preprocessor expression). Asked afresh at every configure, so
# that no answer outlives a change of flags.
function(compilerMeets result condition)
  set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  try_compile(meets
    SOURCE_FROM_CONTENT condition.cpp "#if !(${condition})\n#error no\n#endif\n"
    COMPILE_DEFINITIONS ${ARGN}
    NO_CACHE)
  set(${result} ${meets} PARENT_SCOPE)
endfunction()

# __CET__ & 1 is indirect-branch tracking, which the inline switch supports; __CET__ & 2 is the
# shadow stack, which it cannot follow.
set(shadowStackClaim [[defined(__CET__) && (__CET__ & 2)]])
set(branchTrackingClaim [[defined(__CET__) && (__CET__ & 1)]])
# The register files that the inline switch's clobber list does not name: AVX-512's, APX's, AMX's
# (__AMXTILE__ in clang 14).
compilerMeets(inlineTarget "defined(__x86_64__) && defined(__linux__) && !defined(__AVX512F__) \
&& !defined(__APX_F__) && !defined(__AMX_TILE__) && !defined(__AMXTILE__)")
compilerMeets(shadowStacks "${shadowStackClaim}")
compilerMeets(branchTracking "${branchTrackingClaim}")
# Flags that ask for full protection can be given indirect-branch tracking alone; flags that ask
# for shadow stacks alone cannot.
set(inlineFits OFF)
if(inlineTarget AND (branchTracking OR NOT shadowStacks))
  set(inlineFits ON)
endif()

if(ARBOLADE_TASK_SWITCH STREQUAL "inline")
  if(NOT inlineFits)
    message(FATAL_ERROR "ARBOLADE_TASK_SWITCH=inline needs x86-64 Linux without AVX-512, APX, "
      "AMX or -fcf-protection=return; use auto or boost")
  endif()
  set(backend inline)
elseif(ARBOLADE_TASK_SWITCH STREQUAL "boost")
  set(backend boost)
elseif(ARBOLADE_TASK_SWITCH STREQUAL "auto")
  if(inlineFits)
    set(backend inline)
  else()
    set(backend boost)
  endif()
else()
  message(FATAL_ERROR "ARBOLADE_TASK_SWITCH must be auto, inline or boost, not ${ARBOLADE_TASK_SWITCH}")
endif()

# Flags that ask for full protection get indirect-branch tracking alone, so that arbolade never
# claims a shadow stack that the inline switch would break. "none" comes first, since GCC 14 adds
# up the values of -fcf-protection.
set(options)
if(backend STREQUAL "inline" AND shadowStacks)
  set(options -fcf-protection=none -fcf-protection=branch)
  # Asked again with the options as the build will use them.
  compilerMeets(shadowStacks "${shadowStackClaim}" ${options})
  compilerMeets(branchTracking "${branchTrackingClaim}" ${options})
  if(shadowStacks OR NOT branchTracking)
    message(FATAL_ERROR "the inline task switch needs indirect-branch tracking without shadow "
      "stacks, but with ${options} after this build's flags the compiler still claims "
      "shadow stacks, or no longer tracks branches; use ARBOLADE_TASK_SWITCH=boost")
  endif()
  list(JOIN options " " shown)
  message(STATUS "arbolade task switch: inline, with ${shown}")
else()
  message(STATUS "arbolade task switch: ${backend}")
endif()

# What every object of arbolade is built with, so that all agree: the task layer links it
# publicly, so everything built on it gets it, and the heap library privately.
add_library(arbolade_task_flags INTERFACE)
target_compile_options(arbolade_task_flags INTERFACE ${options})
if(backend STREQUAL "inline")
  target_compile_definitions(arbolade_task_flags INTERFACE ARBOLADE_INLINE_SWITCH=1)
else()
  target_compile_definitions(arbolade_task_flags INTERFACE ARBOLADE_INLINE_SWITCH=0)
endif()
