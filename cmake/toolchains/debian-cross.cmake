# debian-cross.cmake - what the toolchain files of this folder share: a
# build for another Debian architecture with Debian's cross compiler for
# ECG_CROSS_TRIPLET (g++-aarch64-linux-gnu and the like), or with clang
# for that target where ECG_CROSS_COMPILER is clang (clang-aarch64-linux-gnu:
# clang takes the cross compiler's C and C++ libraries and binutils), run
# under qemu-user (ECG_QEMU_CPU: its qemu-<cpu> program), or, for a target
# that this machine's processor runs itself (i386 on x86-64), by the
# target's own dynamic loader as the cross compiler ships it
# (ECG_CROSS_LOADER), with no emulator at all.
#
# The compiler brings the target's C and C++ libraries (in /usr/TRIPLET);
# the target's other libraries (the font libraries, X11 and GL) come from
# ECG_CROSS_SYSROOT, a folder holding
#   root/      the target's packages unpacked into one tree (dpkg -x), its
#              headers, libraries and pkg-config files;
#   packages/  each of them unpacked on its own with its control files
#              (dpkg-deb -R), where dpkg-shlibdeps finds its shlibs;
# scripts/stages/cross.sh makes it from Debian's packages for the architecture,
# without installing any of them on this machine. Without a sysroot only
# what needs no other library builds (the generator).
set(CMAKE_SYSTEM_NAME Linux)
if(ECG_CROSS_COMPILER STREQUAL "clang")
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${ECG_CROSS_TRIPLET})
  set(CMAKE_CXX_COMPILER_TARGET ${ECG_CROSS_TRIPLET})
else()
  set(CMAKE_C_COMPILER ${ECG_CROSS_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${ECG_CROSS_TRIPLET}-g++)
endif()
set(CMAKE_STRIP ${ECG_CROSS_TRIPLET}-strip CACHE FILEPATH "")
# Debian's multiarch folders are named by ECG_CROSS_MULTIARCH, the triplet
# unless the toolchain file says otherwise (i686-linux-gnu: i386-linux-gnu).
if(NOT ECG_CROSS_MULTIARCH)
  set(ECG_CROSS_MULTIARCH ${ECG_CROSS_TRIPLET})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${ECG_CROSS_MULTIARCH})

set(ECG_CROSS_SYSROOT "$ENV{ECG_CROSS_SYSROOT}" CACHE PATH "The target's libraries (scripts/stages/cross.sh)")
# Read by try_compile's own configurations too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ECG_CROSS_TRIPLET ECG_CROSS_MULTIARCH ECG_QEMU_CPU
     ECG_CROSS_LOADER ECG_CROSS_COMPILER ECG_CROSS_SYSROOT)
set(root "${ECG_CROSS_SYSROOT}/root")
set(libs "${root}/usr/lib/${ECG_CROSS_MULTIARCH}:${root}/lib/${ECG_CROSS_MULTIARCH}")

# Only the target's files are found: the sysroot's, then the compiler's own.
set(CMAKE_FIND_ROOT_PATH "${root}" /usr/${ECG_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${root}/usr/lib/${ECG_CROSS_MULTIARCH}/pkgconfig:${root}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${root}")
set(ENV{PKG_CONFIG_PATH} "")
# The sysroot's headers before this machine's /usr/include, which the cross
# compiler searches last; its libraries' own libraries found at link time.
if(ECG_CROSS_SYSROOT)
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${root}/usr/include/${ECG_CROSS_MULTIARCH} -isystem ${root}/usr/include")
  set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${libs}")
endif()

# Tests and test discovery run the target's programs under qemu-user, or
# by the target's loader, with the compiler's C library and the sysroot's
# libraries. ECG_EMULATOR_ARGV0_OPTION is how either is told the name a
# program was started by (tests/support/emulator_launcher.cpp).
if(ECG_CROSS_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/${ECG_CROSS_TRIPLET}/lib/${ECG_CROSS_LOADER} --library-path
      /usr/${ECG_CROSS_TRIPLET}/lib:${libs} CACHE STRING "How the target's programs run here")
  set(ECG_EMULATOR_ARGV0_OPTION --argv0)
else()
  find_program(ECG_QEMU qemu-${ECG_QEMU_CPU} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ECG_QEMU} -L /usr/${ECG_CROSS_TRIPLET} -E LD_LIBRARY_PATH=${libs}
      CACHE STRING "How the target's programs run here")
  set(ECG_EMULATOR_ARGV0_OPTION -0)
endif()
unset(root)
unset(libs)
