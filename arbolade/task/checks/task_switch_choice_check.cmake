# Configures the project afresh in SCRATCH_DIR under each way of asking for control-flow
# protection, and checks the task switch that `auto` picks: the inline one, built with indirect-
# branch tracking alone (its objects claim IBT and never SHSTK), wherever branches are to be
# tracked; Boost.Context's where shadow stacks alone are asked for, and where the compiler may use
# registers that the inline switch's clobber list does not name (AVX-512, AMX, APX where the
# compiler has it). Also checks that a build that
# insists on the inline switch under shadow stacks alone fails to configure.
#   cmake -DSOURCE_DIR=<tree> -DSCRATCH_DIR=<dir> -DCXX_COMPILER=<c++> -DGENERATOR=<generator>
#         -DREADELF=<readelf> [-DDPKG_BUILDFLAGS=<dpkg-buildflags>] -P task_switch_choice_check.cmake
cmake_minimum_required(VERSION 3.25)

# Configures with `flags` (CMAKE_CXX_FLAGS) and the further cache settings in ARGN; sets
# `status` and `output` in the caller.
function(configure flags)
  file(REMOVE_RECURSE ${SCRATCH_DIR})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH_DIR} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DCMAKE_CXX_FLAGS=${flags}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(status ${result} PARENT_SCOPE)
  set(output "${out}" PARENT_SCOPE)
endfunction()

# name | CMAKE_CXX_FLAGS | a further setting, or - | switch picked | objects must claim IBT
set(cases
  "no protection| |-|inline|OFF"
  "-fcf-protection|-fcf-protection|-|inline|ON"
  "-fcf-protection=full|-fcf-protection=full|-|inline|ON"
  "-fcf-protection=branch|-fcf-protection=branch|-|inline|ON"
  "-fcf-protection=return|-fcf-protection=return|-|boost|OFF"
  "full after return|-fcf-protection=return -fcf-protection|-|inline|ON"
  "-mavx512f|-mavx512f|-|boost|OFF"
  "-mamx-tile|-mamx-tile|-|boost|OFF")
# APX came with GCC 14.
execute_process(COMMAND ${CXX_COMPILER} -mapxf -x c++ -E -o /dev/null /dev/null
  RESULT_VARIABLE noApx OUTPUT_QUIET ERROR_QUIET)
if(noApx EQUAL 0)
  list(APPEND cases "-mapxf|-mapxf|-|boost|OFF")
endif()
if(DPKG_BUILDFLAGS)
  # The package's flags, as the package preset takes them; whether they ask for control-flow
  # protection depends on the release of dpkg.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${DPKG_BUILDFLAGS} --get CXXFLAGS
    OUTPUT_VARIABLE dpkgFlags OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(tracks OFF)
  if(dpkgFlags MATCHES "-fcf-protection(=full|=branch)?( |$)")
    set(tracks ON)
  endif()
  list(APPEND cases "dpkg-buildflags| |-DARBOLADE_DPKG_BUILDFLAGS=ON|inline|${tracks}")
endif()

set(failures)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 flags)
  list(GET fields 2 settings)
  if(settings STREQUAL "-")
    set(settings)
  endif()
  list(GET fields 3 expected)
  list(GET fields 4 branchTracking)
  configure("${flags}" ${settings})
  string(REGEX MATCH "arbolade task switch: ([a-z]+)" line "${output}")
  if(NOT status EQUAL 0)
    list(APPEND failures "${name}: the configure failed:\n${output}")
    continue()
  elseif(NOT CMAKE_MATCH_1 STREQUAL expected)
    list(APPEND failures "${name}: picked '${CMAKE_MATCH_1}', expected ${expected}")
    continue()
  endif()
  message(STATUS "${name}: ${line}")
  if(expected STREQUAL "inline")
    # The switch's header refuses to compile under shadow stacks; the objects show the rest.
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH_DIR} --target arbolade_task
      RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT built EQUAL 0)
      list(APPEND failures "${name}: the task layer does not build:\n${out}")
      continue()
    endif()
    file(GLOB_RECURSE objects ${SCRATCH_DIR}/arbolade/task/*.o)
    execute_process(COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} "-DFILES=${objects}"
        -DBRANCH_TRACKING=${branchTracking}
        -P ${CMAKE_CURRENT_LIST_DIR}/shadow_stack_check.cmake
      RESULT_VARIABLE checked OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT checked EQUAL 0)
      list(APPEND failures "${name}: ${out}")
    endif()
  endif()
endforeach()

# Insisting on the inline switch where it cannot run fails at configure time, naming the way out.
configure(-fcf-protection=return -DARBOLADE_TASK_SWITCH=inline)
if(status EQUAL 0 OR NOT output MATCHES "ARBOLADE_TASK_SWITCH=inline needs")
  list(APPEND failures "inline under -fcf-protection=return: configured (${status}):\n${output}")
endif()

file(REMOVE_RECURSE ${SCRATCH_DIR})
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
