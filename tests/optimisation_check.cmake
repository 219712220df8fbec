# Configures the project afresh in SCRATCH_DIR as packagers do, and checks what each build gets of
# the project's link-time and profile-guided optimisation (cmake/optimisation.cmake):
# - each optimised build type, with a packager's flags (dpkg-buildflags' in the environment, flags
#   of the build type's own, linker flags, -fcf-protection and the task switch's options under it),
#   builds arbolade with both, or with the profile alone where the builder turned LTO off; its
#   instrumented build compiles every object with the very command of the real build but for the
#   profile's options, and links arbolade alike, so that the profile is of the code it guides;
# - Debug, a cross build, another compiler and a builder's OFF get neither, each with its reason.
# Only arbolade is built, and no test. Runs only with BUILD_MATRIX_CHECK=1 in the environment.
#   BUILD_MATRIX_CHECK=1 cmake -DSOURCE_DIR=<tree> -DSCRATCH_DIR=<dir> -DCXX_COMPILER=<g++>
#     -DGENERATOR=<generator> [-DDPKG_BUILDFLAGS=<dpkg-buildflags>] [-DCLANG=<clang++>]
#     -P optimisation_check.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT "$ENV{BUILD_MATRIX_CHECK}" STREQUAL "1")
  message("build matrix left out: BUILD_MATRIX_CHECK=1 in the environment runs it")
  return()
endif()

set(failures)
function(fail message)
  set(failures ${failures} "${message}" PARENT_SCOPE)
endfunction()

# Configures SCRATCH_DIR/name with ENVIRONMENT (NAME=VALUE entries, or none) and the cache
# settings in ARGN; sets `status` and `output` in the caller.
function(configure name environment)
  set(folder ${SCRATCH_DIR}/${name})
  file(REMOVE_RECURSE ${folder})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=LDFLAGS ${environment}
      ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${folder} -G ${GENERATOR} -DBUILD_TESTING=OFF
      -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(status ${result} PARENT_SCOPE)
  set(output "${out}" PARENT_SCOPE)
endfunction()

# The commands that build arbolade in FOLDER, compiles, archives and link, with its build folder
# written BUILD and the profile's options and training taken out, in `commands`, sorted: from the
# build tool (Ninja), or else the compile commands alone.
function(readCommands folder)
  set(lines)
  if(GENERATOR STREQUAL "Ninja")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${folder} -- -t commands arbolade/arbolade
      OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "[^\n]*pgo_train\\.cmake[^\n]*\n" "" text "${text}")
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
  else()
    file(READ ${folder}/compile_commands.json json)
    string(JSON count LENGTH "${json}")
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON command GET "${json}" ${index} command)
      string(REPLACE ";" "\\;" command "${command}")
      list(APPEND lines "${command}")
    endforeach()
  endif()
  set(result)
  foreach(line IN LISTS lines)
    string(REPLACE "${folder}" "BUILD" line "${line}")
    string(REGEX REPLACE " -fprofile-(generate|update=single|use|partial-training)" "" line
      "${line}")
    list(APPEND result "${line}")
  endforeach()
  list(SORT result)
  set(commands "${result}" PARENT_SCOPE)
endfunction()

# The packager's flags, as debhelper gives them: dpkg-buildflags' with every hardening feature, in
# the environment, CPPFLAGS joined to CXXFLAGS.
set(dpkgEnvironment)
if(DPKG_BUILDFLAGS)
  foreach(name CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${DPKG_BUILDFLAGS} --get ${name}
      WORKING_DIRECTORY ${SOURCE_DIR}
      OUTPUT_VARIABLE dpkg_${name} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  set(dpkgEnvironment "CXXFLAGS=${dpkg_CXXFLAGS} ${dpkg_CPPFLAGS}" "LDFLAGS=${dpkg_LDFLAGS}")
endif()

# The builds made: name | LTO expected | further cache settings. The first and the third take
# dpkg-buildflags' flags from the environment where dpkg-buildflags is installed.
set(built
  "None|ON|-DCMAKE_BUILD_TYPE=None"
  "Release|ON|-DCMAKE_BUILD_TYPE=Release|-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
  "RelWithDebInfo|ON|-DCMAKE_BUILD_TYPE=RelWithDebInfo|-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -DNDEBUG -fno-omit-frame-pointer|-DCMAKE_EXE_LINKER_FLAGS_RELWITHDEBINFO=-Wl,-O1"
  "MinSizeRel|OFF|-DCMAKE_BUILD_TYPE=MinSizeRel|-DCMAKE_CXX_FLAGS=-fcf-protection|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF")
foreach(case IN LISTS built)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name lto)
  set(environment)
  if(name MATCHES "^(None|RelWithDebInfo)$")
    set(environment ${dpkgEnvironment})
  endif()
  configure(${name} "${environment}" ${fields})
  set(folder ${SCRATCH_DIR}/${name})
  if(NOT status EQUAL 0)
    fail("${name}: the configure failed:\n${output}")
    continue()
  endif()
  if(NOT output MATCHES "arbolade profile-guided optimisation: on")
    fail("${name}: the configure did not turn the profile on:\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${folder} --target arbolade
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    fail("${name}: arbolade did not build:\n${out}")
    continue()
  endif()
  execute_process(COMMAND ${folder}/arbolade/arbolade 3 1 2 OUTPUT_VARIABLE out
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT out STREQUAL "(3 (1) (2))\t[3 1 2]\n(3 (2) (1))\t[3 2 1]\n2 heaps possible\n")
    fail("${name}: arbolade 3 1 2 gave status ${result} and:\n${out}")
  endif()

  readCommands(${folder})
  set(real "${commands}")
  readCommands(${folder}/pgo/instrumented)
  if(NOT real STREQUAL commands OR NOT real MATCHES "-o arbolade/arbolade")
    list(JOIN real "\n" realText)
    list(JOIN commands "\n" instrumentedText)
    fail("${name}: the instrumented build builds arbolade otherwise than the real one:\n"
      "real:\n${realText}\ninstrumented:\n${instrumentedText}")
  endif()
  # Each object that the profile guides is compiled again after each training.
  if(GENERATOR STREQUAL "Ninja")
    file(STRINGS ${folder}/build.ninja objects REGEX
      "^build [^:]*\\.o: CXX_COMPILER__(arbolade|arbolade_core|arbolade_handover|arbolade_task|heap)_")
    list(LENGTH objects count)
    list(FILTER objects EXCLUDE REGEX " pgo/profile\\.stamp( |$)")
    if(count EQUAL 0 OR objects)
      fail("${name}: of ${count} objects, these do not depend on the profile:\n${objects}")
    endif()
  endif()
  string(FIND "${real}" "-flto" found)
  if((lto AND found EQUAL -1) OR (NOT lto AND NOT found EQUAL -1))
    fail("${name}: link-time optimisation is not ${lto}:\n${real}")
  endif()
  if(environment AND NOT real MATCHES "-fstack-protector-strong")
    fail("${name}: the commands lack dpkg-buildflags' flags:\n${real}")
  endif()
  foreach(field IN LISTS fields)
    if(field MATCHES "^-DCMAKE_(CXX_FLAGS|EXE_LINKER_FLAGS)[A-Z_]*=(.*)")
      string(FIND "${real}" "${CMAKE_MATCH_2}" found)
      if(found EQUAL -1)
        fail("${name}: the commands lack ${CMAKE_MATCH_2}:\n${real}")
      endif()
    endif()
  endforeach()
  file(REMOVE_RECURSE ${folder})
endforeach()

# Configured only: name | compiler | the reason the configure gives | further cache settings.
set(plain
  "Debug|${CXX_COMPILER}|the build type is Debug|-DCMAKE_BUILD_TYPE=Debug"
  "turned off|${CXX_COMPILER}|ARBOLADE_PGO is OFF|-DCMAKE_BUILD_TYPE=None|-DARBOLADE_PGO=OFF|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF"
  "cross|${CXX_COMPILER}|this is a cross build|-DCMAKE_BUILD_TYPE=Release|-DCMAKE_SYSTEM_NAME=Linux")
if(CLANG)
  list(APPEND plain "clang|${CLANG}|the compiler is Clang|-DCMAKE_BUILD_TYPE=Release")
endif()
set(gcc ${CXX_COMPILER})
foreach(case IN LISTS plain)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name compiler reason)
  set(CXX_COMPILER ${compiler})
  configure(plain "" ${fields})
  if(NOT status EQUAL 0)
    fail("${name}: the configure failed:\n${output}")
    continue()
  endif()
  if(NOT output MATCHES "arbolade profile-guided optimisation: off, as ${reason}"
      OR NOT output MATCHES "link-time optimisation: off")
    fail("${name}: the configure did not turn both off, as ${reason}:\n${output}")
  endif()
  file(READ ${SCRATCH_DIR}/plain/compile_commands.json commands)
  if(commands MATCHES "-flto|-fprofile")
    fail("${name}: the compile commands ask for LTO or a profile:\n${commands}")
  endif()
endforeach()

# Asked for where it cannot run, the profile stops the configure.
set(CXX_COMPILER ${gcc})
configure(plain "" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Linux -DARBOLADE_PGO=ON)
if(status EQUAL 0 OR NOT output MATCHES "ARBOLADE_PGO=ON needs GCC building for the machine")
  fail("a cross build with ARBOLADE_PGO=ON configured, or failed otherwise:\n${output}")
endif()
file(REMOVE_RECURSE ${SCRATCH_DIR})

if(failures)
  list(JOIN failures "\n\n" text)
  message(FATAL_ERROR "${text}")
endif()
