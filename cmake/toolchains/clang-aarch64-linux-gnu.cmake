# clang-aarch64-linux-gnu.cmake - a cross build for Debian's arm64 with clang, on the C and
# C++ libraries and binutils of Debian's cross compiler, run under
# qemu-aarch64 (see debian-cross.cmake).
#   cmake -B DIR --toolchain cmake/toolchains/clang-aarch64-linux-gnu.cmake -DECG_CROSS_SYSROOT=...
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ECG_CROSS_TRIPLET aarch64-linux-gnu)
set(ECG_QEMU_CPU aarch64)
set(ECG_CROSS_COMPILER clang)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
