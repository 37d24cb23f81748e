# debian-arch.cmake - ECG_DEB_HOST_ARCH, the Debian architecture of the
# programs this build makes: the package's Architecture field, and the
# DEB_HOST_ARCH under which dpkg-buildflags gives its flags. Natively it is
# what `dpkg --print-architecture` says; in a cross build, that of the
# compiler's target (aarch64-linux-gnu is arm64, i686-linux-gnu i386), as
# the compiler names it when given the target it builds for: clang, which
# is one compiler for every target, names its default one otherwise.
if(NOT ECG_DEB_HOST_ARCH)
  set(arch "")
  if(CMAKE_CROSSCOMPILING)
    set(target_option "")
    if(CMAKE_CXX_COMPILER_TARGET)
      set(target_option "${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${target_option} -dumpmachine OUTPUT_VARIABLE target
                    RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_program(ECG_DPKG_ARCHITECTURE dpkg-architecture)
    mark_as_advanced(ECG_DPKG_ARCHITECTURE)
    if(status EQUAL 0 AND ECG_DPKG_ARCHITECTURE)
      execute_process(COMMAND ${ECG_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
                      OUTPUT_VARIABLE arch RESULT_VARIABLE status ERROR_QUIET
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    if(NOT status EQUAL 0 OR arch STREQUAL "")
      message(FATAL_ERROR "No Debian architecture for the compiler's target '${target}' "
                          "(dpkg-architecture -t ${target}); set ECG_DEB_HOST_ARCH")
    endif()
  else()
    find_program(ECG_DPKG dpkg)
    mark_as_advanced(ECG_DPKG)
    if(ECG_DPKG)
      execute_process(COMMAND ${ECG_DPKG} --print-architecture OUTPUT_VARIABLE arch
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  endif()
  set(ECG_DEB_HOST_ARCH "${arch}" CACHE STRING "Debian architecture of the programs built")
  unset(arch)
  unset(target_option)
endif()
message(STATUS "Debian architecture: ${ECG_DEB_HOST_ARCH}")
