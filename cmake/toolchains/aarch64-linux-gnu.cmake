# 64-bit Arm (arm64) with Debian's cross toolchain: crossbuild-essential-arm64 and the :arm64
# -dev packages (scripts/install-deps.sh --arm64). Libraries and CMake packages are taken from
# the target's multiarch directories only; the test programs and the end-to-end tests' runs of
# the plug-in go through qemu's user-mode emulator, without a binfmt registration.
#   cmake -S . -B build-arm64 -G Ninja --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(KELVANE_QEMU_AARCH64 qemu-aarch64-static)
if(KELVANE_QEMU_AARCH64)
  # Dynamic test programs load the :arm64 packages' libraries from /lib/aarch64-linux-gnu, where
  # the -dev packages' dependencies put them. Not the cross toolchain's copies (qemu's -L
  # /usr/aarch64-linux-gnu): its loader with another build of the C library hangs at the first
  # thread.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVANE_QEMU_AARCH64})
endif()
