# Profile-guided optimisation of arbolade, with GCC (ARBOLADE_PGO, on in the release, package and
# bench presets). At build time a second build of arbolade, instrumented, is made in
# pgo/instrumented under the build folder, from the same sources and with the same settings; it
# runs a fixed training (cmake/pgo_train.cmake), whose output must be the one expected, and leaves a
# profile file beside each of its objects; the training copies them to the same places in this
# build, where the compiler looks for each object's profile. Nothing is written into the source
# tree, and no path is named in the flags, which debug information records: a build in another
# folder makes the same binary.

option(ARBOLADE_PGO "Optimise arbolade with a profile of a training run at build time (GCC)" OFF)
# Set only in the instrumented build.
option(ARBOLADE_PGO_INSTRUMENT "Instrument arbolade for the training of its profile" OFF)
mark_as_advanced(ARBOLADE_PGO_INSTRUMENT)

set(pgoTargets arbolade arbolade_core arbolade_handover arbolade_task heap)

if(ARBOLADE_PGO_INSTRUMENT)
  foreach(target IN LISTS pgoTargets)
    target_compile_options(${target} PRIVATE -fprofile-generate -fprofile-update=single)
    target_link_options(${target} PRIVATE -fprofile-generate)
  endforeach()
elseif(ARBOLADE_PGO)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "ARBOLADE_PGO needs GCC building for the machine it runs on, where the "
      "training runs; configure with -DARBOLADE_PGO=OFF")
  endif()
  set(pgoFolder ${CMAKE_BINARY_DIR}/pgo)
  set(pgoStamp ${pgoFolder}/profile.stamp)
  # The program's sources: a change to a test does not train the profile again.
  file(GLOB_RECURSE pgoSources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/arbolade/*.cpp
    ${PROJECT_SOURCE_DIR}/arbolade/*.h)
  list(FILTER pgoSources EXCLUDE REGEX "(_test\\.cpp|/tests/[^/]*)$")
  # The instrumented build takes this one's settings as they were given, before any file of the
  # project added to them.
  add_custom_command(OUTPUT ${pgoStamp}
    COMMAND ${CMAKE_COMMAND}
      -DSOURCE=${PROJECT_SOURCE_DIR} -DFOLDER=${pgoFolder} -DBUILD=${CMAKE_BINARY_DIR}
      -DSTAMP=${pgoStamp}
      "-DGENERATOR=${CMAKE_GENERATOR}"
      "-DSETTINGS=-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}|-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}|-DCMAKE_CXX_FLAGS=$CACHE{CMAKE_CXX_FLAGS}|-DCMAKE_EXE_LINKER_FLAGS=$CACHE{CMAKE_EXE_LINKER_FLAGS}|-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${CMAKE_INTERPROCEDURAL_OPTIMIZATION}|-DARBOLADE_DPKG_BUILDFLAGS=${ARBOLADE_DPKG_BUILDFLAGS}|-DARBOLADE_TASK_SWITCH=${ARBOLADE_TASK_SWITCH}|-DARBOLADE_STATIC_BOOST=${ARBOLADE_STATIC_BOOST}"
      -P ${PROJECT_SOURCE_DIR}/cmake/pgo_train.cmake
    DEPENDS ${pgoSources} ${PROJECT_SOURCE_DIR}/cmake/pgo_train.cmake
    COMMENT "Training arbolade's profile with an instrumented build"
    VERBATIM)
  add_custom_target(arbolade_profile DEPENDS ${pgoStamp})
  # The profile is read by the compiler, and partial: what the training never ran is optimised as
  # without a profile, not for size.
  foreach(target IN LISTS pgoTargets)
    add_dependencies(${target} arbolade_profile)
    target_compile_options(${target} PRIVATE -fprofile-use -fprofile-partial-training)
    target_link_options(${target} PRIVATE -fprofile-use -fprofile-partial-training)
    get_target_property(sources ${target} SOURCES)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
      PROPERTIES OBJECT_DEPENDS ${pgoStamp})
  endforeach()
  message(STATUS "arbolade profile-guided optimisation: on")
endif()
