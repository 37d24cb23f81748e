# check_needed.cmake - fails unless every shared library that PROGRAM names
# as NEEDED is one of ALLOWED (a ;-list of sonames or regular expressions
# matching whole sonames) or the program's own dynamic loader, named by its
# interpreter (ld-linux-aarch64.so.1 on arm64, where the stack protector's
# guard lives in the loader; the loader is part of the C library).
#   cmake -DREADELF=... -DPROGRAM=... -DALLOWED=... -P check_needed.cmake
execute_process(COMMAND "${READELF}" --dynamic --program-headers "${PROGRAM}"
                RESULT_VARIABLE status OUTPUT_VARIABLE dynamic ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} --dynamic ${PROGRAM} failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" lines "${dynamic}")
if(NOT lines)
  # A program with no dynamic section would pass below without a check.
  message(FATAL_ERROR "${PROGRAM} names no shared library at all:\n${dynamic}")
endif()
set(loader "")
if(dynamic MATCHES "\\[Requesting program interpreter: ([^]\n]*)\\]")
  get_filename_component(loader "${CMAKE_MATCH_1}" NAME)
endif()
set(unexpected "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*\\[([^]]*)\\]" "\\1" soname "${line}")
  set(allowed FALSE)
  if(NOT loader STREQUAL "" AND soname STREQUAL loader)
    set(allowed TRUE)
  endif()
  foreach(pattern IN LISTS ALLOWED)
    if(soname MATCHES "^(${pattern})$")
      set(allowed TRUE)
    endif()
  endforeach()
  if(allowed)
    message(STATUS "NEEDED ${soname}")
  else()
    list(APPEND unexpected "${soname}")
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "${PROGRAM} needs ${unexpected}; only ${ALLOWED} and its loader "
                      "(${loader}) may be needed")
endif()
