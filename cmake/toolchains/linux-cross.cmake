# What the cross builds for Linux share, each toolchain file beside this one naming its Debian
# architecture's target: Debian's cross compiler (crossbuild-essential-ARCH, which installs
# TRIPLET-g++), the libraries that multiarch installs in /usr/lib/MULTIARCH (libgtest-dev:ARCH,
# libboost-context-dev:ARCH), and the tests run under qemu-user where it is installed: CTest, the
# test discovery and the tests' process runner put it before each program.
#
# Set before including it: CMAKE_SYSTEM_PROCESSOR, crossTriplet (the compiler's), crossMultiarch
# (the libraries' folder) and crossQemu (the emulator).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${crossMultiarch})
set(CMAKE_CXX_COMPILER ${crossTriplet}-g++)

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(CROSS_QEMU ${crossQemu})
  if(CROSS_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CROSS_QEMU}")
  endif()
endif()
