# large-files.cmake - files of any size, on every target: where off_t would
# have 32 bits (armel, armhf, i386), the C library's file calls are made
# those of its 64-bit interface (-D_FILE_OFFSET_BITS=64), so that a file of
# 2 GiB or more opens, is read and is replaced as on a 64-bit target,
# instead of failing to open. The flags are those of `dpkg-buildflags` with
# future=+lfs for the target's architecture (ECG_DEB_HOST_ARCH,
# debian-arch.cmake), where it is installed; elsewhere the same, fixed
# here. Any target whose off_t is still narrower is refused before anything
# is built.
include(CheckCXXSourceCompiles)

find_program(ECG_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(ECG_DPKG_BUILDFLAGS)
set(ecg_lfs_flags -D_LARGEFILE_SOURCE -D_FILE_OFFSET_BITS=64)
if(ECG_DPKG_BUILDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=future=+lfs
                          DEB_HOST_ARCH=${ECG_DEB_HOST_ARCH} ${ECG_DPKG_BUILDFLAGS} --get CPPFLAGS
                  OUTPUT_VARIABLE out RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get CPPFLAGS failed (${status})")
  endif()
  # The rest (_FORTIFY_SOURCE, -Wdate-time) is hardening.cmake's.
  separate_arguments(ecg_lfs_flags UNIX_COMMAND "${out}")
  list(FILTER ecg_lfs_flags INCLUDE REGEX "^-D_(LARGEFILE_SOURCE|FILE_OFFSET_BITS=.*)$")
endif()
add_compile_options(${ecg_lfs_flags})

set(CMAKE_REQUIRED_DEFINITIONS ${ecg_lfs_flags})
check_cxx_source_compiles([[
#include <sys/types.h>
static_assert(sizeof(off_t) >= 8, "off_t cannot hold the size of a file of 2 GiB");
int main() { return 0; }
]] ECG_OFF_T_HAS_64_BITS)
unset(CMAKE_REQUIRED_DEFINITIONS)
if(NOT ECG_OFF_T_HAS_64_BITS)
  message(FATAL_ERROR "off_t has fewer than 64 bits on this target even with '${ecg_lfs_flags}': "
                      "files of 2 GiB or more could not be opened.")
endif()
list(JOIN ecg_lfs_flags " " shown)
if(shown STREQUAL "")
  set(shown "(no flag needed: off_t has 64 bits)")
endif()
message(STATUS "Large files: ${shown}")
unset(shown)
unset(out)
