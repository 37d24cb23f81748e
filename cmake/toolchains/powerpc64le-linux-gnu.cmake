# powerpc64le-linux-gnu.cmake - a cross build for Debian's ppc64el with Debian's cross
# compiler, run under qemu-ppc64le (see debian-cross.cmake).
#   cmake -B DIR --toolchain cmake/toolchains/powerpc64le-linux-gnu.cmake -DECG_CROSS_SYSROOT=...
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(ECG_CROSS_TRIPLET powerpc64le-linux-gnu)
set(ECG_QEMU_CPU ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
