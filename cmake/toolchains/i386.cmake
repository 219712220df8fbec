# Cross-compiles for 32-bit x86 Linux, Debian's i386: see linux-cross.cmake.
#
#   ARBOLADE_PORT=i386 cmake --preset port
#   (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i386.cmake)
set(crossArch i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(crossTriplet i686-linux-gnu)
set(crossMultiarch i386-linux-gnu)
set(crossQemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
