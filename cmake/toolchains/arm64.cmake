# Cross-compiles for 64-bit Arm Linux with Debian's cross compiler (crossbuild-essential-arm64),
# finding the arm64 libraries that multiarch installs (libboost-context-dev:arm64,
# libgtest-dev:arm64) in /usr/lib/aarch64-linux-gnu. The tests run under qemu-user where it is
# installed: CTest, the test discovery and the tests' process runner put it before each program.
#
#   cmake --preset arm64    (or -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QEMU_AARCH64 qemu-aarch64)
  if(QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QEMU_AARCH64}")
  endif()
endif()
