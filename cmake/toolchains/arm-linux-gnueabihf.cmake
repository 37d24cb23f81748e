# arm-linux-gnueabihf.cmake - a cross build for Debian's armhf with Debian's cross compiler,
# run under qemu-arm (see debian-cross.cmake).
#   cmake -B DIR --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake -DECG_CROSS_SYSROOT=...
set(CMAKE_SYSTEM_PROCESSOR arm)
set(ECG_CROSS_TRIPLET arm-linux-gnueabihf)
set(ECG_QEMU_CPU arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
