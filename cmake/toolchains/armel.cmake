# Cross-compiles for 32-bit Arm Linux with software floating point, Debian's armel: see linux-cross.cmake.
#
#   ARBOLADE_PORT=armel cmake --preset port
#   (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armel.cmake)
set(crossArch armel)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(crossTriplet arm-linux-gnueabi)
set(crossMultiarch arm-linux-gnueabi)
set(crossQemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
