# i686-linux-gnu.cmake - a cross build for Debian's i386 with Debian's cross compiler, run
# natively: an x86-64 processor runs i386 programs itself, here through the
# target's own loader (see debian-cross.cmake).
#   cmake -B DIR --toolchain cmake/toolchains/i686-linux-gnu.cmake -DECG_CROSS_SYSROOT=...
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ECG_CROSS_TRIPLET i686-linux-gnu)
set(ECG_CROSS_MULTIARCH i386-linux-gnu)
set(ECG_CROSS_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
