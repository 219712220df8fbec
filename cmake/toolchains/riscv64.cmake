# Cross-compiles for 64-bit RISC-V Linux, Debian's riscv64: see linux-cross.cmake.
#
#   ARBOLADE_PORT=riscv64 cmake --preset port
#   (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64.cmake)
set(crossArch riscv64)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(crossTriplet riscv64-linux-gnu)
set(crossMultiarch riscv64-linux-gnu)
set(crossQemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
