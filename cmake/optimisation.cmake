# The project's own optimisations, link-time (LTO) and profile-guided (PGO, cmake/pgo.cmake), in
# every build that users run, not only in the presets: a native GCC build of type None, Release,
# RelWithDebInfo or MinSizeRel gets both unless the builder turns them off. Elsewhere (another
# compiler, a cross build, Debug, a multi-configuration generator) each falls back with a message,
# since the profile was measured with GCC and its training runs the program on the build machine.
#
#   -DARBOLADE_PGO=OFF                        no profile; ON where it cannot run is an error
#   -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF  no LTO; the builder's value, ON or OFF, always holds
#
# Included before any target is made, since CMAKE_INTERPROCEDURAL_OPTIMIZATION initialises each
# target's property.

set(ARBOLADE_PGO auto CACHE STRING
  "Optimise arbolade with a profile of a training run at build time: auto (on where it can run: \
a native GCC build of type None, Release, RelWithDebInfo or MinSizeRel), ON or OFF")
set_property(CACHE ARBOLADE_PGO PROPERTY STRINGS auto ON OFF)

# Why the defaults do not hold in this build, or empty where they do.
set(optimisationBar "")
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(optimisationBar "the compiler is ${CMAKE_CXX_COMPILER_ID}, not GCC")
elseif(CMAKE_CROSSCOMPILING)
  set(optimisationBar "this is a cross build, and the training must run the program")
elseif(multiConfig)
  set(optimisationBar "a multi-configuration generator builds more than one build type")
else()
  # As CMake reads a build type: whatever its case.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" buildType)
  if(NOT buildType MATCHES "^(NONE|RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
    set(optimisationBar "the build type is ${CMAKE_BUILD_TYPE}")
  endif()
endif()

# PGO: ARBOLADE_PGO_ON, what cmake/pgo.cmake acts on.
set(ARBOLADE_PGO_ON OFF)
string(TOLOWER "${ARBOLADE_PGO}" pgoChoice)
if(pgoChoice STREQUAL "auto")
  if(optimisationBar STREQUAL "")
    set(ARBOLADE_PGO_ON ON)
  else()
    message(STATUS "arbolade profile-guided optimisation: off, as ${optimisationBar}")
  endif()
elseif(ARBOLADE_PGO)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CROSSCOMPILING OR multiConfig)
    message(FATAL_ERROR "ARBOLADE_PGO=ON needs GCC building for the machine it runs on, where the "
      "training runs, with a single-configuration generator; configure with -DARBOLADE_PGO=OFF or "
      "auto")
  endif()
  set(ARBOLADE_PGO_ON ON)
else()
  message(STATUS "arbolade profile-guided optimisation: off, as ARBOLADE_PGO is ${ARBOLADE_PGO}")
endif()

# LTO: the builder's CMAKE_INTERPROCEDURAL_OPTIMIZATION, set or cleared, wins; otherwise on where
# the defaults hold and the toolchain can link it.
if(DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION)
  if(CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    message(STATUS "link-time optimisation: on, as CMAKE_INTERPROCEDURAL_OPTIMIZATION asks")
  else()
    message(STATUS "link-time optimisation: off, as CMAKE_INTERPROCEDURAL_OPTIMIZATION asks")
  endif()
elseif(optimisationBar STREQUAL "")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT ltoSupported OUTPUT ltoOutput LANGUAGES CXX)
  if(ltoSupported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    message(STATUS "link-time optimisation: on (-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF turns "
      "it off)")
  else()
    message(STATUS "link-time optimisation: off, as the toolchain cannot link it: ${ltoOutput}")
  endif()
else()
  message(STATUS "link-time optimisation: off, as ${optimisationBar}")
endif()
