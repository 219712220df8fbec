# What the cross builds for Linux share, each toolchain file beside this one naming its Debian
# architecture's target: Debian's cross compiler (crossbuild-essential-ARCH, which installs
# TRIPLET-g++, with the C and C++ libraries), GoogleTest and Boost.Context from the
# architecture's packages, and the tests run under qemu-user where it is installed: CTest, the
# test discovery and the tests' process runner put it before each program.
#
# The libraries are looked for first in ARBOLADE_CROSS_LIBRARIES, by default
# build/ports/sysroot/ARCH, where `scripts/setup --ports ARCH` unpacks the packages, then where
# multiarch installs them (libgtest-dev:ARCH, libboost-context-dev:ARCH in /usr/lib/MULTIARCH).
#
# Set before including it: crossArch (the Debian architecture), CMAKE_SYSTEM_PROCESSOR,
# crossTriplet (the compiler's), crossMultiarch (the libraries' folder) and crossQemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${crossMultiarch})
set(CMAKE_CXX_COMPILER ${crossTriplet}-g++)

set(ARBOLADE_CROSS_LIBRARIES "${CMAKE_CURRENT_LIST_DIR}/../../build/ports/sysroot/${crossArch}"
  CACHE PATH "Folder into which the target's library packages are unpacked")
if(IS_DIRECTORY "${ARBOLADE_CROSS_LIBRARIES}")
  get_filename_component(crossLibraries "${ARBOLADE_CROSS_LIBRARIES}" ABSOLUTE)
  list(APPEND CMAKE_FIND_ROOT_PATH "${crossLibraries}")
endif()

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(CROSS_QEMU ${crossQemu})
  if(CROSS_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CROSS_QEMU}")
  endif()
endif()
