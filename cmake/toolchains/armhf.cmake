# Cross-compiles for 32-bit Arm Linux with hardware floating point, Debian's armhf: see linux-cross.cmake.
#
#   ARBOLADE_PORT=armhf cmake --preset port
#   (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake)
set(crossArch armhf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(crossTriplet arm-linux-gnueabihf)
set(crossMultiarch arm-linux-gnueabihf)
set(crossQemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
