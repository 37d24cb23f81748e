# mips64el-linux-gnuabi64.cmake - a cross build for Debian's mips64el with Debian's cross
# compiler, run under qemu-mips64el (see debian-cross.cmake).
#   cmake -B DIR --toolchain cmake/toolchains/mips64el-linux-gnuabi64.cmake -DECG_CROSS_SYSROOT=...
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(ECG_CROSS_TRIPLET mips64el-linux-gnuabi64)
set(ECG_QEMU_CPU mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
