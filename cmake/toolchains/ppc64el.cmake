# Cross-compiles for 64-bit little-endian POWER Linux, Debian's ppc64el: see linux-cross.cmake.
#
#   ARBOLADE_PORT=ppc64el cmake --preset port
#   (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/ppc64el.cmake)
set(crossArch ppc64el)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(crossTriplet powerpc64le-linux-gnu)
set(crossMultiarch powerpc64le-linux-gnu)
set(crossQemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
