# Cross-compiles for 64-bit Arm Linux, Debian's arm64: see linux-cross.cmake.
#
#   cmake --preset arm64
#   (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake)
set(crossArch arm64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(crossTriplet aarch64-linux-gnu)
set(crossMultiarch aarch64-linux-gnu)
set(crossQemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
