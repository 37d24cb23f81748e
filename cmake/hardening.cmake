# hardening.cmake - the hardening Debian gives its packages, for every
# target of the build (the tests run the code that ships):
#   compile  -fstack-protector-strong -Wformat -Werror=format-security
#            -fstack-clash-protection -fcf-protection (where the compiler has
#            them), position-independent code
#   fortify  -D_FORTIFY_SOURCE=2, only where it can work and cannot hide a
#            fault: an optimised configuration (it needs -O) and no sanitizer
#            (a fortified call is one that AddressSanitizer does not check)
#   link     -Wl,-z,relro -Wl,-z,now, and -pie
# The flags are those of `dpkg-buildflags` with hardening=+all, for the
# target's architecture (ECG_DEB_HOST_ARCH, debian-arch.cmake), where it is
# installed (so a later Debian release brings its own), less what the build
# type and reproducible.cmake decide (-g, -O, the path maps); elsewhere the
# same list, fixed here.
option(ECG_HARDENING "Build with Debian's hardening flags" ON)
# What a fortified build gets differs between compilers (scripts/stages/check-package.sh).
set(ECG_COMPILER_ID "${CMAKE_CXX_COMPILER_ID}" CACHE INTERNAL "The compiler of the build")
if(NOT ECG_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

find_program(ECG_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(ECG_DPKG_BUILDFLAGS)
# ecg_buildflags(VAR NAME FALLBACK...): dpkg-buildflags' NAME as a list.
function(ecg_buildflags var name)
  set(flags ${ARGN})
  if(ECG_DPKG_BUILDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            DEB_HOST_ARCH=${ECG_DEB_HOST_ARCH} ${ECG_DPKG_BUILDFLAGS} --get ${name}
                    OUTPUT_VARIABLE out RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${name} failed (${status})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${out}")
  endif()
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
  set(${var} ${flags} PARENT_SCOPE)
endfunction()

ecg_buildflags(ecg_cxxflags CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
ecg_buildflags(ecg_cppflags CPPFLAGS -D_FORTIFY_SOURCE=2)
ecg_buildflags(ecg_ldflags LDFLAGS -Wl,-z,relro -Wl,-z,now)
# Debian 12's dpkg-buildflags leaves these two to the compiler's defaults,
# which do not have them; later releases list them. A flag that the
# compiler takes but does nothing with on this target (clang 14's
# -fstack-clash-protection on aarch64, "argument unused during
# compilation") is one it does not have.
set(CMAKE_REQUIRED_FLAGS -Werror)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ECG_HAS${flag}" has)
  check_cxx_compiler_flag(${flag} ${has})
  if(${has} AND NOT flag IN_LIST ecg_cxxflags)
    list(APPEND ecg_cxxflags ${flag})
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)

set(ecg_fortify ${ecg_cppflags})
list(FILTER ecg_fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
list(FILTER ecg_cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
if(ECG_SANITIZE OR ECG_TSAN OR ECG_FUZZ)
  set(ecg_fortify "")
endif()

# C and C++ alike (there is no C source; the C compiler only serves the
# library checks).
add_compile_options(${ecg_cxxflags} ${ecg_cppflags}
                    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${ecg_fortify}>")
add_link_options(${ecg_ldflags})
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(shown ${ecg_cxxflags} ${ecg_cppflags})
if(ecg_fortify)
  list(APPEND shown "${ecg_fortify} (optimised builds)")
endif()
list(APPEND shown ${ecg_ldflags} -pie)
list(JOIN shown " " shown)
message(STATUS "Hardening: ${shown}")
