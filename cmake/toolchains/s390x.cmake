# Cross-compiles for 64-bit IBM Z Linux, big-endian, Debian's s390x: see linux-cross.cmake.
#
#   ARBOLADE_PORT=s390x cmake --preset port
#   (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x.cmake)
set(crossArch s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(crossTriplet s390x-linux-gnu)
set(crossMultiarch s390x-linux-gnu)
set(crossQemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
