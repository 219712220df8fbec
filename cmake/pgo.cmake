# Profile-guided optimisation of arbolade, with GCC, where cmake/optimisation.cmake turned it on
# (ARBOLADE_PGO_ON). At build time a second build of arbolade, instrumented, is made in
# pgo/instrumented under the build folder, from the same sources and with this build's cache as it
# stands, flags included; it runs a fixed training (cmake/pgo_train.cmake), whose output must be
# the one expected, and leaves a profile file beside each of its objects; the training copies them
# to the same places in this build, where the compiler looks for each object's profile. Nothing is
# written into the source tree, and no path is named in the flags, which debug information
# records: a build in another folder makes the same binary.

# Set only in the instrumented build.
option(ARBOLADE_PGO_INSTRUMENT "Instrument arbolade for the training of its profile" OFF)
mark_as_advanced(ARBOLADE_PGO_INSTRUMENT)

set(pgoTargets arbolade arbolade_core arbolade_handover arbolade_task heap)

# VALUE as a bracket argument, which CMake reads back unchanged whatever it holds.
function(bracketed result value)
  set(equals "")
  # Neither inside VALUE nor where it ends may the closing bracket be read.
  while(value MATCHES "]${equals}(]|$)")
    string(APPEND equals "=")
  endwhile()
  set(${result} "[${equals}[${value}]${equals}]" PARENT_SCOPE)
endfunction()

# Without value profiles: some of them record the addresses that pointers held in the training,
# which the system places at random, so the profile, and the code it guides, would differ from one
# build to the next and the package would not be reproducible.
if(ARBOLADE_PGO_INSTRUMENT)
  foreach(target IN LISTS pgoTargets)
    target_compile_options(${target} PRIVATE
      -fprofile-generate -fno-profile-values -fprofile-update=single)
    target_link_options(${target} PRIVATE -fprofile-generate -fno-profile-values)
  endforeach()
elseif(ARBOLADE_PGO_ON)
  set(pgoFolder ${CMAKE_BINARY_DIR}/pgo)
  set(pgoStamp ${pgoFolder}/profile.stamp)
  set(pgoCache ${pgoFolder}/instrumented_cache.cmake)
  # The program's sources: a change to a test does not train the profile again.
  file(GLOB_RECURSE pgoSources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/arbolade/*.cpp
    ${PROJECT_SOURCE_DIR}/arbolade/*.h)
  list(FILTER pgoSources EXCLUDE REGEX "(_test\\.cpp|/tests/[^/]*)$")

  # The instrumented build's initial cache: every setting of this one, whoever made it (the
  # builder's -D options, the environment's CXXFLAGS and LDFLAGS that CMake took at the first
  # configure, the presets), so that its code is the code that the profile guides. A profile
  # of other code is refused by the compiler (-Werror=coverage-mismatch) or, worse, guides this
  # build wrong. The flags go as they stand after this project's own additions (Debian's flags),
  # which the instrumented build then does not add again; the build type's flags go as they are.
  get_cmake_property(cacheNames CACHE_VARIABLES)
  list(SORT cacheNames)
  set(ownSettings ARBOLADE_PGO ARBOLADE_PGO_INSTRUMENT ARBOLADE_DPKG_BUILDFLAGS BUILD_TESTING
    BUILD_BENCHMARKS BUILD_FUZZERS CMAKE_INTERPROCEDURAL_OPTIMIZATION CMAKE_CXX_FLAGS
    CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS)
  set(content "# Made by cmake/pgo.cmake at each configure of the build above.\n")
  foreach(name IN LISTS cacheNames)
    get_property(type CACHE ${name} PROPERTY TYPE)
    if(type MATCHES "^(INTERNAL|STATIC)$" OR name IN_LIST ownSettings)
      continue()
    endif()
    if(type STREQUAL "UNINITIALIZED")
      set(type STRING)
    endif()
    bracketed(value "$CACHE{${name}}")
    string(APPEND content "set(${name} ${value} CACHE ${type} \"\" FORCE)\n")
  endforeach()
  foreach(name CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS
      CMAKE_MODULE_LINKER_FLAGS)
    bracketed(value "${${name}}")
    string(APPEND content "set(${name} ${value} CACHE STRING \"\" FORCE)\n")
  endforeach()
  set(lto OFF)
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    set(lto ON)
  endif()
  string(APPEND content
    "set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ${lto} CACHE BOOL \"\" FORCE)\n"
    "set(ARBOLADE_DPKG_BUILDFLAGS OFF CACHE BOOL \"\" FORCE)\n"
    "set(ARBOLADE_PGO OFF CACHE STRING \"\" FORCE)\n"
    "set(ARBOLADE_PGO_INSTRUMENT ON CACHE BOOL \"\" FORCE)\n")
  foreach(name BUILD_TESTING BUILD_BENCHMARKS BUILD_FUZZERS)
    string(APPEND content "set(${name} OFF CACHE BOOL \"\" FORCE)\n")
  endforeach()
  # Written only when it changes, so that an unchanged configure does not train again.
  set(old "")
  if(EXISTS ${pgoCache})
    file(READ ${pgoCache} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${pgoCache} "${content}")
  endif()

  add_custom_command(OUTPUT ${pgoStamp}
    COMMAND ${CMAKE_COMMAND}
      -DSOURCE=${PROJECT_SOURCE_DIR} -DFOLDER=${pgoFolder} -DBUILD=${CMAKE_BINARY_DIR}
      -DSTAMP=${pgoStamp} -DCACHE=${pgoCache} "-DGENERATOR=${CMAKE_GENERATOR}"
      -P ${PROJECT_SOURCE_DIR}/cmake/pgo_train.cmake
    DEPENDS ${pgoSources} ${pgoCache} ${PROJECT_SOURCE_DIR}/cmake/pgo_train.cmake
      ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Training arbolade's profile with an instrumented build"
    VERBATIM)
  add_custom_target(arbolade_profile DEPENDS ${pgoStamp})
  # The profile is read by the compiler, and partial: what the training never ran is optimised as
  # without a profile, not for size.
  foreach(target IN LISTS pgoTargets)
    add_dependencies(${target} arbolade_profile)
    target_compile_options(${target} PRIVATE
      -fprofile-use -fno-profile-values -fprofile-partial-training)
    target_link_options(${target} PRIVATE
      -fprofile-use -fno-profile-values -fprofile-partial-training)
    # Each object is compiled again after each training. The target's sources are named relative
    # to its own folder, which set_source_files_properties would take as relative to this one.
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${folder}/ REGEX "^[^/]")
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
      PROPERTIES OBJECT_DEPENDS ${pgoStamp})
  endforeach()
  message(STATUS "arbolade profile-guided optimisation: on (-DARBOLADE_PGO=OFF turns it off)")
endif()
