# s390x-linux-gnu.cmake - a cross build for Debian's s390x with Debian's cross compiler,
# run under qemu-s390x (see debian-cross.cmake).
#   cmake -B DIR --toolchain cmake/toolchains/s390x-linux-gnu.cmake -DECG_CROSS_SYSROOT=...
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(ECG_CROSS_TRIPLET s390x-linux-gnu)
set(ECG_QEMU_CPU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
